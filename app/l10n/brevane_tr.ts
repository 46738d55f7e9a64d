<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
<context>
    <name>SplashScreen</name>
    <message>
        <source>Play chess online</source>
        <translation>Çevrimiçi satranç oyna</translation>
    </message>
    <message>
        <source>Loading Brevane…</source>
        <translation>Brevane yükleniyor…</translation>
    </message>
</context>
<context>
    <name>AppThemeStyle</name>
    <message>
        <source>Classic</source>
        <translation>Klasik</translation>
    </message>
</context>
<context>
    <name>GamePresentation</name>
    <message>
        <source>That move is not legal</source>
        <translation>Bu hamle kurallara uygun değil</translation>
    </message>
    <message>
        <source>The game has already finished</source>
        <translation>Oyun zaten sona erdi</translation>
    </message>
    <message>
        <source>Too many actions, slow down</source>
        <translation>Çok fazla işlem, biraz yavaşlayın</translation>
    </message>
    <message>
        <source>The bot cannot play right now. Try a person or play offline.</source>
        <translation>Bot şu anda oynayamıyor. Bir kişiyle ya da çevrimdışı oynayın.</translation>
    </message>
    <message>
        <source>Something went wrong</source>
        <translation>Bir şeyler ters gitti</translation>
    </message>
    <message>
        <source>White wins</source>
        <translation>Beyaz kazandı</translation>
    </message>
    <message>
        <source>Black wins</source>
        <translation>Siyah kazandı</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>Beraberlik</translation>
    </message>
    <message>
        <source>Game finished</source>
        <translation>Oyun tamamlandı</translation>
    </message>
    <message>
        <source>by checkmate</source>
        <translation>şah mat ile</translation>
    </message>
    <message>
        <source>by resignation</source>
        <translation>terk ile</translation>
    </message>
    <message>
        <source>on time</source>
        <translation>süre bitiminde</translation>
    </message>
    <message>
        <source>by stalemate</source>
        <translation>pat ile</translation>
    </message>
    <message>
        <source>by agreement</source>
        <translation>anlaşma ile</translation>
    </message>
    <message>
        <source>game aborted</source>
        <translation>oyun iptal edildi</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Bağlantı kesildi</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Bağlanıyor…</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Bağlandı</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Yeniden bağlanılıyor…</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Bağlantı yok</translation>
    </message>
</context>
<context>
    <name>ChessBoard</name>
    <message>
        <source>Chess board</source>
        <translation>Satranç tahtası</translation>
    </message>
    <message>
        <source>Arrow keys move between squares, Enter or Space picks a piece and plays it, Escape cancels; type a move such as Nf3 to play it.</source>
        <translation>Ok tuşları kareler arasında gezer, Enter ya da Boşluk taşı seçer ve oynar, Escape vazgeçer; oynamak için Nf3 gibi bir hamle yazın.</translation>
    </message>
    <message>
        <source>white king</source>
        <translation>beyaz şah</translation>
    </message>
    <message>
        <source>white queen</source>
        <translation>beyaz vezir</translation>
    </message>
    <message>
        <source>white rook</source>
        <translation>beyaz kale</translation>
    </message>
    <message>
        <source>white bishop</source>
        <translation>beyaz fil</translation>
    </message>
    <message>
        <source>white knight</source>
        <translation>beyaz at</translation>
    </message>
    <message>
        <source>white pawn</source>
        <translation>beyaz piyon</translation>
    </message>
    <message>
        <source>black king</source>
        <translation>siyah şah</translation>
    </message>
    <message>
        <source>black queen</source>
        <translation>siyah vezir</translation>
    </message>
    <message>
        <source>black rook</source>
        <translation>siyah kale</translation>
    </message>
    <message>
        <source>black bishop</source>
        <translation>siyah fil</translation>
    </message>
    <message>
        <source>black knight</source>
        <translation>siyah at</translation>
    </message>
    <message>
        <source>black pawn</source>
        <translation>siyah piyon</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>boş</translation>
    </message>
    <message>
        <source>move target</source>
        <translation>hamle hedefi</translation>
    </message>
</context>
<context>
    <name>PromotionChooser</name>
    <message>
        <source>Queen</source>
        <translation>Vezir</translation>
    </message>
    <message>
        <source>Knight</source>
        <translation>At</translation>
    </message>
    <message>
        <source>Rook</source>
        <translation>Kale</translation>
    </message>
    <message>
        <source>Bishop</source>
        <translation>Fil</translation>
    </message>
    <message>
        <source>Promote to</source>
        <translation>Terfi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
</context>
<context>
    <name>BoardMoveField</name>
    <message>
        <source>Type a move, e.g. Nf3</source>
        <translation>Bir hamle yazın, ör. Nf3</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Hamle</translation>
    </message>
    <message>
        <source>Not a move you can play here</source>
        <translation>Burada oynanabilecek bir hamle değil</translation>
    </message>
</context>
<context>
    <name>AppNavigator</name>
    <message>
        <source>Leaderboard</source>
        <translation>Sıralama</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Geçmiş</translation>
    </message>
</context>
<context>
    <name>AppShell</name>
    <message>
        <source>Home</source>
        <translation>Ana sayfa</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Oyna</translation>
    </message>
    <message>
        <source>Learn</source>
        <translation>Öğren</translation>
    </message>
    <message>
        <source>Leaderboard</source>
        <translation>Sıralama</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Geçmiş</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Web sitesi</translation>
    </message>
    <message>
        <source>Analysis board</source>
        <translation>Analiz tahtası</translation>
    </message>
</context>
<context>
    <name>AuthFrame</name>
    <message>
        <source>Back</source>
        <translation>Geri</translation>
    </message>
</context>
<context>
    <name>DeleteAccountDialog</name>
    <message>
        <source>Delete your account?</source>
        <translation>Hesabın silinsin mi?</translation>
    </message>
    <message>
        <source>Your username, email, ratings and linked Google/Apple sign-ins are deleted for good. Games you played stay in your opponents&apos; history without your name. This cannot be undone.</source>
        <translation>Kullanıcı adın, e-postan, puanların ve bağlı Google/Apple girişlerin kalıcı olarak silinir. Oynadığın oyunlar rakiplerin geçmişinde isimsiz olarak kalır. Bu işlem geri alınamaz.</translation>
    </message>
    <message>
        <source>Your password (your username if you use Google/Apple)</source>
        <translation>Şifren (Google/Apple ile girdiysen kullanıcı adın)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Vazgeç</translation>
    </message>
    <message>
        <source>Delete permanently</source>
        <translation>Kalıcı olarak sil</translation>
    </message>
</context>
<context>
    <name>HomeHeroCard</name>
    <message>
        <source>Playing as guest</source>
        <translation>Misafir olarak oynuyorsunuz</translation>
    </message>
    <message>
        <source>Welcome back, %1</source>
        <translation>Tekrar hoş geldin, %1</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Hoş geldin</translation>
    </message>
    <message>
        <source>Get paired with a real opponent, test yourself against the bot or play offline.</source>
        <translation>Gerçek bir rakiple eşleş, bota karşı kendini sına ya da internetsiz oyna.</translation>
    </message>
    <message>
        <source>Your rating</source>
        <translation>Puanın</translation>
    </message>
    <message>
        <source>Your rating · Guest</source>
        <translation>Puanın · Misafir</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Oyna</translation>
    </message>
</context>
<context>
    <name>HomeScreen</name>
    <message>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>Leaderboard</source>
        <translation>Sıralama</translation>
    </message>
    <message>
        <source>Top players</source>
        <translation>En iyi oyuncular</translation>
    </message>
    <message>
        <source>Match history</source>
        <translation>Maç geçmişi</translation>
    </message>
    <message>
        <source>Revisit your games</source>
        <translation>Eski oyunlarına dön</translation>
    </message>
    <message>
        <source>Learn chess</source>
        <translation>Satranç öğren</translation>
    </message>
    <message>
        <source>Rules, openings, tactics</source>
        <translation>Kurallar, açılışlar, taktikler</translation>
    </message>
    <message>
        <source>Keep your rating</source>
        <translation>Puanını kaydet</translation>
    </message>
    <message>
        <source>Create an account so your rating and history follow you on every device.</source>
        <translation>Hesap aç; puanın ve geçmişin her cihazda seninle olsun.</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Kayıt ol</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Giriş yap</translation>
    </message>
    <message>
        <source>Continue as guest</source>
        <translation>Misafir olarak devam et</translation>
    </message>
    <message>
        <source>Analysis board</source>
        <translation>Analiz tahtası</translation>
    </message>
    <message>
        <source>Open a PGN or FEN, let the engine judge it</source>
        <translation>Bir PGN ya da FEN açın, motor değerlendirsin</translation>
    </message>
</context>
<context>
    <name>LoginScreen</name>
    <message>
        <source>Log in</source>
        <translation>Giriş yap</translation>
    </message>
    <message>
        <source>Your rating, game history and settings are waiting.</source>
        <translation>Puanın, oyun geçmişin ve ayarların seni bekliyor.</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-posta</translation>
    </message>
    <message>
        <source>Enter a valid email address</source>
        <translation>Geçerli bir e-posta adresi girin</translation>
    </message>
    <message>
        <source>This field is required</source>
        <translation>Bu alan zorunludur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>Giriş yapılıyor…</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Giriş yap</translation>
    </message>
</context>
<context>
    <name>NightBoardSettingsSection</name>
    <message>
        <source>Night mode</source>
        <translation>Gece modu</translation>
    </message>
    <message>
        <source>Dim board squares for lower glare. Separate from the app dark theme.</source>
        <translation>Tahta karelerini loşlaştırır; göz yormaz. Uygulama karanlık temasından ayrıdır.</translation>
    </message>
    <message>
        <source>Use night board colours</source>
        <translation>Gece tahta renklerini kullan</translation>
    </message>
</context>
<context>
    <name>PasswordTextField</name>
    <message>
        <source>Show password</source>
        <translation>Şifreyi göster</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>Şifreyi gizle</translation>
    </message>
</context>
<context>
    <name>RegisterScreen</name>
    <message>
        <source>Register</source>
        <translation>Kayıt ol</translation>
    </message>
    <message>
        <source>Keep your rating and see your history on every device. Your guest rating moves to your account.</source>
        <translation>Puanını kaydet, maç geçmişini her cihazda gör. Misafir puanın hesabına taşınır.</translation>
    </message>
    <message>
        <source>Display name</source>
        <translation>Görünen ad</translation>
    </message>
    <message>
        <source>This field is required</source>
        <translation>Bu alan zorunludur</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-posta</translation>
    </message>
    <message>
        <source>Enter a valid email address</source>
        <translation>Geçerli bir e-posta adresi girin</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Creating account…</source>
        <translation>Hesap oluşturuluyor…</translation>
    </message>
    <message>
        <source>Create account</source>
        <translation>Hesap oluştur</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Hesap</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Görünüm</translation>
    </message>
    <message>
        <source>Board and pieces</source>
        <translation>Tahta ve taşlar</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ses</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Gizlilik</translation>
    </message>
    <message>
        <source>Create account</source>
        <translation>Hesap oluştur</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Giriş yap</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Çıkış yap</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>Hesabı sil</translation>
    </message>
    <message>
        <source>Look</source>
        <translation>Görünüm</translation>
    </message>
    <message>
        <source>Pick a named visual style for the app shell.</source>
        <translation>Uygulama arayüzü için isimli bir görsel stil seç.</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>Match the board and interface to your lighting preference.</source>
        <translation>Tahta ve arayüzü aydınlatma tercihinize göre ayarlayın.</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistem</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Açık</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Koyu</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Dil</translation>
    </message>
    <message>
        <source>Choose the language used across Brevane.</source>
        <translation>Brevane arayüzünde kullanılacak dili seçin.</translation>
    </message>
    <message>
        <source>English</source>
        <translation>İngilizce</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Türkçe</translation>
    </message>
    <message>
        <source>Piece style</source>
        <translation>Taş stili</translation>
    </message>
    <message>
        <source>Choose the chess piece artwork used on the board.</source>
        <translation>Tahtada kullanılan satranç taşı sanatını seçin.</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Siyah-Beyaz</translation>
    </message>
    <message>
        <source>Board style</source>
        <translation>Tahta stili</translation>
    </message>
    <message>
        <source>Choose the colour palette for the chess board and surrounding panels.</source>
        <translation>Satranç tahtası ve çevresindeki paneller için renk paletini seçin.</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Mavi</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Klasik</translation>
    </message>
</context>
<context>
    <name>SettingsScreenState</name>
    <message>
        <source>You are playing as a guest. Create an account to keep your rating permanently.</source>
        <translation>Misafir olarak oynuyorsunuz. Reytinginizi kalıcı tutmak için hesap oluşturun.</translation>
    </message>
    <message>
        <source>You are signed in with a full account.</source>
        <translation>Tam hesap ile giriş yaptınız.</translation>
    </message>
    <message>
        <source>Sign in or create an account to sync preferences across devices.</source>
        <translation>Tercihleri cihazlar arasında senkronlamak için giriş yapın veya hesap oluşturun.</translation>
    </message>
    <message>
        <source>Account created — your guest rating was kept</source>
        <translation>Hesap oluşturuldu — misafir reytinginiz korundu</translation>
    </message>
    <message>
        <source>Your account was deleted.</source>
        <translation>Hesabın silindi.</translation>
    </message>
    <message>
        <source>Password or username did not match.</source>
        <translation>Şifre ya da kullanıcı adı eşleşmedi.</translation>
    </message>
    <message>
        <source>Could not delete the account, please try again.</source>
        <translation>Hesap silinemedi, lütfen tekrar dene.</translation>
    </message>
</context>
<context>
    <name>SoundSettingsSection</name>
    <message>
        <source>Sound</source>
        <translation>Ses</translation>
    </message>
    <message>
        <source>Short sounds during games: moves, captures and a warning when your clock runs low.</source>
        <translation>Oyun sırasında kısa sesler: hamleler, taş almalar ve süreniz azaldığında bir uyarı.</translation>
    </message>
    <message>
        <source>Move sounds</source>
        <translation>Hamle sesleri</translation>
    </message>
    <message>
        <source>Low-time warning</source>
        <translation>Süre azaldı uyarısı</translation>
    </message>
</context>
<context>
    <name>UsageDataSettingsSection</name>
    <message>
        <source>Privacy</source>
        <translation>Gizlilik</translation>
    </message>
    <message>
        <source>Anonymous usage statistics (open screen, version, platform). No personal data or content is sent.</source>
        <translation>Anonim kullanım istatistikleri (açık ekran, sürüm, platform). Kişisel veri veya içerik gönderilmez.</translation>
    </message>
    <message>
        <source>Send usage data</source>
        <translation>Kullanım verisi gönder</translation>
    </message>
</context>
<context>
    <name>AutoSearchRow</name>
    <message>
        <source>Search automatically</source>
        <translation>Otomatik ara</translation>
    </message>
    <message>
        <source>Start looking for an opponent as soon as the lobby opens.</source>
        <translation>Lobi açılır açılmaz rakip aramaya başlar.</translation>
    </message>
</context>
<context>
    <name>BoardColumn</name>
    <message>
        <source>You</source>
        <translation>Siz</translation>
    </message>
</context>
<context>
    <name>BotAvatarPanel</name>
    <message>
        <source>Your opponent</source>
        <translation>Rakibin</translation>
    </message>
</context>
<context>
    <name>BotDifficultySelector</name>
    <message>
        <source>Bot strength</source>
        <translation>Bot gücü</translation>
    </message>
</context>
<context>
    <name>DrawOfferBanner</name>
    <message>
        <source>Opponent offers a draw</source>
        <translation>Rakip beraberlik teklif ediyor</translation>
    </message>
    <message>
        <source>Draw offer sent — waiting for reply</source>
        <translation>Beraberlik teklifi gönderildi — yanıt bekleniyor</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Reddet</translation>
    </message>
    <message>
        <source>Accept draw</source>
        <translation>Beraberliği kabul et</translation>
    </message>
</context>
<context>
    <name>GameConnectionFailedView</name>
    <message>
        <source>Cannot reach the server</source>
        <translation>Sunucuya ulaşılamıyor</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Yeniden bağlanılıyor…</translation>
    </message>
    <message>
        <source>Your game could not be started. Check your connection and try again.</source>
        <translation>Oyun başlatılamadı. Bağlantınızı kontrol edip yeniden deneyin.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Yeniden dene</translation>
    </message>
    <message>
        <source>Play offline instead</source>
        <translation>Çevrimdışı oyna</translation>
    </message>
</context>
<context>
    <name>GameLayout</name>
    <message>
        <source>Moves</source>
        <translation>Hamleler</translation>
    </message>
</context>
<context>
    <name>GameOfflineBanner</name>
    <message>
        <source>Offline bot</source>
        <translation>Çevrimdışı bot</translation>
    </message>
    <message>
        <source>Playing against the bot offline. Results sync to history when you are online. Not rated.</source>
        <translation>Bot ile çevrimdışı oynuyorsunuz. Çevrimiçi olunca sonuçlar geçmişe senkronize edilir. Puana işlemez.</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Kapat</translation>
    </message>
</context>
<context>
    <name>GameOfflineIndicator</name>
    <message>
        <source>No live connection — offline bot</source>
        <translation>Canlı bağlantı yok — çevrimdışı bot</translation>
    </message>
</context>
<context>
    <name>GameOverDialog</name>
    <message>
        <source>Game over</source>
        <translation>Oyun bitti</translation>
    </message>
    <message>
        <source>Report player</source>
        <translation>Oyuncuyu şikâyet et</translation>
    </message>
    <message>
        <source>Back to home</source>
        <translation>Ana sayfaya dön</translation>
    </message>
    <message>
        <source>New game</source>
        <translation>Yeni oyun</translation>
    </message>
</context>
<context>
    <name>GameSidePanel</name>
    <message>
        <source>Moves</source>
        <translation>Hamleler</translation>
    </message>
    <message>
        <source>Opponent</source>
        <translation>Rakip</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Sohbet</translation>
    </message>
</context>
<context>
    <name>GameStatusHeader</name>
    <message>
        <source>White</source>
        <translation>Beyaz</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Siyah</translation>
    </message>
</context>
<context>
    <name>LobbyForm</name>
    <message>
        <source>New game</source>
        <translation>Yeni oyun</translation>
    </message>
    <message>
        <source>Opponent</source>
        <translation>Rakip</translation>
    </message>
    <message>
        <source>Time control</source>
        <translation>Süre kontrolü</translation>
    </message>
</context>
<context>
    <name>LobbyStatsBar</name>
    <message>
        <source>Online</source>
        <translation>Çevrimiçi</translation>
    </message>
    <message>
        <source>In queue</source>
        <translation>Kuyrukta</translation>
    </message>
    <message>
        <source>Live games</source>
        <translation>Canlı oyun</translation>
    </message>
    <message>
        <source>Games played</source>
        <translation>Oynanan maç</translation>
    </message>
</context>
<context>
    <name>MatchSeekModeSelector</name>
    <message>
        <source>Matchmaking</source>
        <translation>Eşleşme</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Rastgele</translation>
    </message>
    <message>
        <source>Near my level</source>
        <translation>Seviyeme yakın</translation>
    </message>
</context>
<context>
    <name>MatchmakingPanel</name>
    <message>
        <source>Find a match</source>
        <translation>Rakip bul</translation>
    </message>
    <message>
        <source>Back to home</source>
        <translation>Ana sayfaya dön</translation>
    </message>
    <message>
        <source>Play offline instead</source>
        <translation>Çevrimdışı oyna</translation>
    </message>
</context>
<context>
    <name>MoveList</name>
    <message>
        <source>Left and right arrows step through the moves, Home goes to the start, End to the last move.</source>
        <translation>Sol ve sağ oklar hamleler arasında gezinir, Home başa, End son hamleye gider.</translation>
    </message>
    <message>
        <source>First move</source>
        <translation>İlk hamle</translation>
    </message>
    <message>
        <source>Previous move</source>
        <translation>Önceki hamle</translation>
    </message>
    <message>
        <source>Next move</source>
        <translation>Sonraki hamle</translation>
    </message>
    <message>
        <source>Last move</source>
        <translation>Son hamle</translation>
    </message>
    <message>
        <source>Back to the game</source>
        <translation>Oyuna dön</translation>
    </message>
    <message>
        <source>Moves</source>
        <translation>Hamleler</translation>
    </message>
    <message>
        <source>No moves yet</source>
        <translation>Henüz hamle yok</translation>
    </message>
</context>
<context>
    <name>OfflineBotSetupView</name>
    <message>
        <source>Offline bot</source>
        <translation>Çevrimdışı bot</translation>
    </message>
    <message>
        <source>Choose bot strength. You play as White; the bot plays Black.</source>
        <translation>Bot gücünü seçin. Siz Beyaz, bot Siyah oynar.</translation>
    </message>
    <message>
        <source>Offline bot is not available on this device.</source>
        <translation>Çevrimdışı bot bu cihazda kullanılamıyor.</translation>
    </message>
    <message>
        <source>Start game</source>
        <translation>Oyuna başla</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Geri</translation>
    </message>
</context>
<context>
    <name>PortraitSideOverlay</name>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
</context>
<context>
    <name>PortraitSideStrip</name>
    <message>
        <source>Moves: %1</source>
        <translation>Hamleler: %1</translation>
    </message>
    <message>
        <source>Moves: No moves yet</source>
        <translation>Hamleler: Henüz hamle yok</translation>
    </message>
</context>
<context>
    <name>QuickChatPanel</name>
    <message>
        <source>Quick messages</source>
        <translation>Hazır mesajlar</translation>
    </message>
</context>
<context>
    <name>ReportDialog</name>
    <message>
        <source>Suspected cheating</source>
        <translation>Hile şüphesi</translation>
    </message>
    <message>
        <source>Report player</source>
        <translation>Oyuncuyu şikâyet et</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Sebep</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Vazgeç</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Gönder</translation>
    </message>
</context>
<context>
    <name>ResignConfirmDialog</name>
    <message>
        <source>Resign this game?</source>
        <translation>Oyundan terk etmek istiyor musunuz?</translation>
    </message>
    <message>
        <source>You will lose this game. This cannot be undone.</source>
        <translation>Bu oyunu kaybedeceksiniz. Bu işlem geri alınamaz.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Vazgeç</translation>
    </message>
    <message>
        <source>Resign</source>
        <translation>Terk et</translation>
    </message>
</context>
<context>
    <name>SearchingBody</name>
    <message>
        <source>Waiting for a human opponent…</source>
        <translation>İnsan rakip bekleniyor…</translation>
    </message>
    <message>
        <source>Looking for an opponent…</source>
        <translation>Rakip aranıyor…</translation>
    </message>
    <message>
        <source>Cancel search</source>
        <translation>Aramayı iptal et</translation>
    </message>
    <message>
        <source>Back to home</source>
        <translation>Ana sayfaya dön</translation>
    </message>
</context>
<context>
    <name>SpeechBubble</name>
    <message>
        <source>What the bot is saying</source>
        <translation>Botun söyledikleri</translation>
    </message>
</context>
<context>
    <name>GameScreen</name>
    <message>
        <source>Game</source>
        <translation>Oyun</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Bağlanıyor…</translation>
    </message>
</context>
<context>
    <name>GameScreenState</name>
    <message>
        <source>Rating </source>
        <translation>Puan </translation>
    </message>
    <message>
        <source>Draw offer declined</source>
        <translation>Beraberlik teklifi reddedildi</translation>
    </message>
    <message>
        <source>Offline bot is not available on this device.</source>
        <translation>Çevrimdışı bot bu cihazda kullanılamıyor.</translation>
    </message>
    <message>
        <source>Invalid move</source>
        <translation>Geçersiz hamle</translation>
    </message>
    <message>
        <source>Reason too short</source>
        <translation>Sebep çok kısa</translation>
    </message>
    <message>
        <source>Report submitted</source>
        <translation>Şikâyetin gönderildi</translation>
    </message>
    <message>
        <source>Could not send the report. Please try again.</source>
        <translation>Şikâyet gönderilemedi. Lütfen tekrar dene.</translation>
    </message>
    <message>
        <source>This game could not be saved yet. It will be tried again.</source>
        <translation>Bu oyun henüz kaydedilemedi. Yeniden denenecek.</translation>
    </message>
</context>
<context>
    <name>GameBoardState</name>
    <message>
        <source>New game</source>
        <translation>Yeni oyun</translation>
    </message>
    <message>
        <source>Flip board</source>
        <translation>Tahtayı çevir</translation>
    </message>
    <message>
        <source>Analyse</source>
        <translation>Analiz et</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Ana sayfa</translation>
    </message>
    <message>
        <source>Resign</source>
        <translation>Terk et</translation>
    </message>
    <message>
        <source>Take back</source>
        <translation>Hamleyi geri al</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>İptal et</translation>
    </message>
    <message>
        <source>Offer draw</source>
        <translation>Beraberlik teklif et</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Siz</translation>
    </message>
    <message>
        <source>Move %1 of %2</source>
        <translation>Hamle %1 / %2</translation>
    </message>
    <message>
        <source>Brevane Bot</source>
        <translation>Brevane Bot</translation>
    </message>
    <message>
        <source>Opponent</source>
        <translation>Rakip</translation>
    </message>
    <message>
        <source>Waiting for opponent</source>
        <translation>Rakip bekleniyor</translation>
    </message>
    <message>
        <source>Rating %1</source>
        <translation>Puan %1</translation>
    </message>
    <message>
        <source>Game</source>
        <translation>Oyun</translation>
    </message>
    <message>
        <source>Play with bot</source>
        <translation>Botla oyna</translation>
    </message>
    <message>
        <source>Live game</source>
        <translation>Canlı oyun</translation>
    </message>
    <message>
        <source>Your turn</source>
        <translation>Sıra sende</translation>
    </message>
    <message>
        <source>Opponent&apos;s turn</source>
        <translation>Rakibin sırası</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Bekleniyor</translation>
    </message>
    <message>
        <source>No clock</source>
        <translation>Saatsiz</translation>
    </message>
</context>
<context>
    <name>MatchmakingPanelLabels</name>
    <message>
        <source>Anyone</source>
        <translation>Farketmez</translation>
    </message>
    <message>
        <source>Human</source>
        <translation>İnsan</translation>
    </message>
    <message>
        <source>Bot</source>
        <translation>Bot</translation>
    </message>
    <message>
        <source>Waits for a real player. You can cancel any time.</source>
        <translation>Gerçek bir oyuncu bekler. İstediğiniz an iptal edebilirsiniz.</translation>
    </message>
    <message>
        <source>Starts a game against the bot right away.</source>
        <translation>Bota karşı oyunu hemen başlatır.</translation>
    </message>
    <message>
        <source>Pairs you with a waiting player, otherwise a bot.</source>
        <translation>Bekleyen bir oyuncu varsa onunla, yoksa botla eşleştirir.</translation>
    </message>
    <message>
        <source>%1 min + %2 sec per move</source>
        <translation>%1 dk + hamle başına %2 sn</translation>
    </message>
    <message>
        <source>%1 min, no increment</source>
        <translation>%1 dk, artış yok</translation>
    </message>
    <message>
        <source>Beginner</source>
        <translation>Başlangıç</translation>
    </message>
    <message>
        <source>Novice</source>
        <translation>Amatör</translation>
    </message>
    <message>
        <source>Casual</source>
        <translation>Günlük</translation>
    </message>
    <message>
        <source>Intermediate</source>
        <translation>Orta</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>İleri</translation>
    </message>
    <message>
        <source>Expert</source>
        <translation>Uzman</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Usta</translation>
    </message>
    <message>
        <source>Bullet</source>
        <translation>Bullet</translation>
    </message>
    <message>
        <source>Blitz</source>
        <translation>Blitz</translation>
    </message>
    <message>
        <source>Rapid</source>
        <translation>Hızlı</translation>
    </message>
    <message>
        <source>Classical</source>
        <translation>Klasik</translation>
    </message>
</context>
<context>
    <name>HistoryScreen</name>
    <message>
        <source>Match history</source>
        <translation>Maç geçmişi</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Yeniden dene</translation>
    </message>
    <message>
        <source>Opponents</source>
        <translation>Rakipler</translation>
    </message>
    <message>
        <source>No games yet.</source>
        <translation>Henüz maç yok.</translation>
    </message>
    <message>
        <source>Recent games</source>
        <translation>Son maçlar</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>Yükleniyor…</translation>
    </message>
    <message>
        <source>Show more games</source>
        <translation>Daha fazla maç göster</translation>
    </message>
</context>
<context>
    <name>HistoryScreenState</name>
    <message>
        <source>Sign in to see match history.</source>
        <translation>Maç geçmişi için giriş yap.</translation>
    </message>
    <message>
        <source>Could not load more games.</source>
        <translation>Daha fazla maç yüklenemedi.</translation>
    </message>
    <message>
        <source>Win</source>
        <translation>Galibiyet</translation>
    </message>
    <message>
        <source>Loss</source>
        <translation>Mağlubiyet</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>Beraberlik</translation>
    </message>
    <message numerus="yes">
        <source>%n games · %1W %2L %3D</source>
        <translation>
            <numerusform>%n maç · %1G %2M %3B</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LeaderboardScreen</name>
    <message>
        <source>Leaderboard</source>
        <translation>Sıralama</translation>
    </message>
    <message>
        <source>Provisional</source>
        <translation>Geçici</translation>
    </message>
    <message>
        <source>Top 10</source>
        <translation>İlk 10</translation>
    </message>
    <message>
        <source>Top 100</source>
        <translation>İlk 100</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Yeniden dene</translation>
    </message>
    <message>
        <source>No rated games yet. Play a human match to appear here.</source>
        <translation>Henüz puanlı oyun yok. Burada görünmek için insan maçı oyna.</translation>
    </message>
</context>
<context>
    <name>LeaderboardScreenState</name>
    <message>
        <source>Provisional</source>
        <translation>Geçici</translation>
    </message>
    <message>
        <source>Guest</source>
        <translation>Misafir</translation>
    </message>
    <message>
        <source>Rating %1</source>
        <translation>Puan %1</translation>
    </message>
</context>
<context>
    <name>ProfileScreen</name>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Guest</source>
        <translation>Misafir</translation>
    </message>
    <message>
        <source>Your ratings</source>
        <translation>Puanların</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Hesap</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Kayıt ol</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Giriş yap</translation>
    </message>
    <message>
        <source>Match history</source>
        <translation>Maç geçmişi</translation>
    </message>
    <message>
        <source>Manage account</source>
        <translation>Hesabı yönet</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Çıkış yap</translation>
    </message>
</context>
<context>
    <name>ProfileScreenState</name>
    <message>
        <source>Bullet</source>
        <translation>Bullet</translation>
    </message>
    <message>
        <source>Blitz</source>
        <translation>Blitz</translation>
    </message>
    <message>
        <source>Rapid</source>
        <translation>Hızlı</translation>
    </message>
    <message>
        <source>Classical</source>
        <translation>Klasik</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Guest player</source>
        <translation>Misafir oyuncu</translation>
    </message>
    <message>
        <source>You are not signed in</source>
        <translation>Giriş yapmadın</translation>
    </message>
    <message>
        <source>Your rating is kept on this device as a guest. Create an account so your rating and history follow you everywhere.</source>
        <translation>Puanın bu cihazda misafir olarak tutuluyor. Hesap açarsan puanın ve geçmişin her cihazda seninle olur.</translation>
    </message>
    <message>
        <source>Log in or create an account to keep your rating and play on every device.</source>
        <translation>Puanını kaydetmek ve her cihazda oynamak için giriş yap ya da hesap aç.</translation>
    </message>
    <message>
        <source>No rated games yet</source>
        <translation>Henüz puanlı oyun yok</translation>
    </message>
    <message numerus="yes">
        <source>%n games</source>
        <translation>
            <numerusform>%n oyun</numerusform>
        </translation>
    </message>
    <message>
        <source>provisional</source>
        <translation>geçici</translation>
    </message>
</context>
<context>
    <name>NotificationBellButton</name>
    <message>
        <source>Notifications</source>
        <translation>Bildirimler</translation>
    </message>
</context>
<context>
    <name>InboxPanel</name>
    <message>
        <source>Notifications</source>
        <translation>Bildirimler</translation>
    </message>
    <message>
        <source>Mark all read</source>
        <translation>Tümünü okundu işaretle</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>No notifications yet</source>
        <translation>Henüz bildirim yok</translation>
    </message>
</context>
<context>
    <name>InboxItemDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Vazgeç</translation>
    </message>
</context>
<context>
    <name>SpokenMove</name>
    <message>
        <source>King</source>
        <translation>Şah</translation>
    </message>
    <message>
        <source>Queen</source>
        <translation>Vezir</translation>
    </message>
    <message>
        <source>Rook</source>
        <translation>Kale</translation>
    </message>
    <message>
        <source>Bishop</source>
        <translation>Fil</translation>
    </message>
    <message>
        <source>Knight</source>
        <translation>At</translation>
    </message>
    <message>
        <source>pawn</source>
        <translation>piyon</translation>
    </message>
    <message>
        <source>queen</source>
        <translation>vezir</translation>
    </message>
    <message>
        <source>rook</source>
        <translation>kale</translation>
    </message>
    <message>
        <source>bishop</source>
        <translation>fil</translation>
    </message>
    <message>
        <source>knight</source>
        <translation>at</translation>
    </message>
    <message>
        <source>%1, checkmate</source>
        <translation>%1, mat</translation>
    </message>
    <message>
        <source>%1, check</source>
        <translation>%1, şah</translation>
    </message>
    <message>
        <source>castles queenside</source>
        <translation>uzun rok</translation>
    </message>
    <message>
        <source>castles kingside</source>
        <translation>kısa rok</translation>
    </message>
    <message>
        <source>%1 takes %2</source>
        <translation>%1 %2 karesini alır</translation>
    </message>
    <message>
        <source>%1 promotes to %2</source>
        <translation>%1, %2 olur</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>GameReviewState</name>
    <message>
        <source>Move %1 of %2</source>
        <translation>Hamle %1 / %2</translation>
    </message>
    <message>
        <source>PGN copied</source>
        <translation>PGN kopyalandı</translation>
    </message>
    <message>
        <source>FEN copied</source>
        <translation>FEN kopyalandı</translation>
    </message>
    <message>
        <source>Could not save the file.</source>
        <translation>Dosya kaydedilemedi.</translation>
    </message>
    <message>
        <source>PGN saved</source>
        <translation>PGN kaydedildi</translation>
    </message>
</context>
<context>
    <name>GameReviewScreen</name>
    <message>
        <source>Game review</source>
        <translation>Oyun incelemesi</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Geri</translation>
    </message>
    <message>
        <source>Save PGN</source>
        <translation>PGN'i kaydet</translation>
    </message>
    <message>
        <source>PGN files (*.pgn)</source>
        <translation>PGN dosyaları (*.pgn)</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Yeniden dene</translation>
    </message>
    <message>
        <source>Copy PGN</source>
        <translation>PGN'i kopyala</translation>
    </message>
    <message>
        <source>Copy FEN</source>
        <translation>FEN'i kopyala</translation>
    </message>
    <message>
        <source>Save PGN…</source>
        <translation>PGN'i kaydet…</translation>
    </message>
    <message>
        <source>Analyse</source>
        <translation>Analiz et</translation>
    </message>
</context>
<context>
    <name>ImportError</name>
    <message>
        <source>illegal move %1</source>
        <translation>geçersiz hamle %1</translation>
    </message>
    <message>
        <source>ambiguous move %1</source>
        <translation>belirsiz hamle %1</translation>
    </message>
    <message>
        <source>unknown text %1</source>
        <translation>tanınmayan metin %1</translation>
    </message>
    <message>
        <source>bad FEN tag: %1</source>
        <translation>hatalı FEN etiketi: %1</translation>
    </message>
    <message>
        <source>a comment is not closed</source>
        <translation>bir yorum kapatılmamış</translation>
    </message>
    <message>
        <source>a tag value is not closed</source>
        <translation>bir etiket değeri kapatılmamış</translation>
    </message>
    <message>
        <source>a tag is not a name and a quoted value</source>
        <translation>bir etiket, ad ve tırnak içinde değer biçiminde değil</translation>
    </message>
    <message>
        <source>a variation opened with ( is not closed</source>
        <translation>( ile açılan bir varyant kapatılmamış</translation>
    </message>
    <message>
        <source>a ) closes no variation</source>
        <translation>bir ) hiçbir varyantı kapatmıyor</translation>
    </message>
    <message>
        <source>a SetUp tag without a FEN tag</source>
        <translation>FEN etiketi olmadan bir SetUp etiketi</translation>
    </message>
    <message>
        <source>the FEN is empty</source>
        <translation>FEN boş</translation>
    </message>
    <message>
        <source>the FEN has more than six fields</source>
        <translation>FEN’de altıdan fazla alan var</translation>
    </message>
    <message>
        <source>the FEN needs at least four fields</source>
        <translation>FEN’de en az dört alan olmalı</translation>
    </message>
    <message>
        <source>each row of the board must cover eight squares</source>
        <translation>tahtanın her yatayı sekiz kare olmalı</translation>
    </message>
    <message>
        <source>a row of the board is wider than eight squares</source>
        <translation>tahtanın bir yatayı sekiz kareden geniş</translation>
    </message>
    <message>
        <source>the board has an unknown piece letter</source>
        <translation>tahtada bilinmeyen bir taş harfi var</translation>
    </message>
    <message>
        <source>the board must have eight rows of eight squares</source>
        <translation>tahta sekiz karelik sekiz yataydan oluşmalı</translation>
    </message>
    <message>
        <source>the side to move must be w or b</source>
        <translation>hamle sırası w ya da b olmalı</translation>
    </message>
    <message>
        <source>the castling field must be - or letters from KQkq</source>
        <translation>rok alanı - ya da KQkq harfleri olmalı</translation>
    </message>
    <message>
        <source>the castling field repeats a letter</source>
        <translation>rok alanında bir harf yineleniyor</translation>
    </message>
    <message>
        <source>the en passant field must be - or a square</source>
        <translation>geçerken alma alanı - ya da bir kare olmalı</translation>
    </message>
    <message>
        <source>the halfmove clock must be a number from 0 to 9999</source>
        <translation>yarım hamle sayacı 0 ile 9999 arasında bir sayı olmalı</translation>
    </message>
    <message>
        <source>the move number must be a number from 1 to 999999</source>
        <translation>hamle numarası 1 ile 999999 arasında bir sayı olmalı</translation>
    </message>
    <message>
        <source>each side must have exactly one king</source>
        <translation>her tarafın tam olarak bir şahı olmalı</translation>
    </message>
    <message>
        <source>a side has more pieces than it can have</source>
        <translation>bir tarafta olabileceğinden fazla taş var</translation>
    </message>
    <message>
        <source>a pawn stands on the first or last rank</source>
        <translation>bir piyon ilk ya da son yatayda duruyor</translation>
    </message>
    <message>
        <source>the side not to move is in check</source>
        <translation>sırası olmayan taraf şah altında</translation>
    </message>
    <message>
        <source>a king is in check by more than two pieces</source>
        <translation>bir şaha ikiden fazla taş şah çekiyor</translation>
    </message>
    <message>
        <source>castling needs the king and rook on their starting squares</source>
        <translation>rok için şah ve kale başlangıç karelerinde olmalı</translation>
    </message>
    <message>
        <source>the en passant square does not follow a double pawn step</source>
        <translation>geçerken alma karesi bir piyonun iki kare ilerlemesinden sonra gelmiyor</translation>
    </message>
</context>
<context>
    <name>ImportTexts</name>
    <message>
        <source>Line %1: %2</source>
        <translation>Satır %1: %2</translation>
    </message>
    <message>
        <source>there is no game or position in the text</source>
        <translation>metinde oyun ya da konum yok</translation>
    </message>
</context>
<context>
    <name>EvaluationTexts</name>
    <message>
        <source>White has mated</source>
        <translation>Beyaz mat etti</translation>
    </message>
    <message>
        <source>White mates in %1</source>
        <translation>Beyaz %1 hamlede mat eder</translation>
    </message>
    <message>
        <source>Black has mated</source>
        <translation>Siyah mat etti</translation>
    </message>
    <message>
        <source>Black mates in %1</source>
        <translation>Siyah %1 hamlede mat eder</translation>
    </message>
    <message>
        <source>Equal</source>
        <translation>Eşit</translation>
    </message>
    <message>
        <source>White is better by %1 pawns</source>
        <translation>Beyaz %1 piyon önde</translation>
    </message>
    <message>
        <source>Black is better by %1 pawns</source>
        <translation>Siyah %1 piyon önde</translation>
    </message>
</context>
<context>
    <name>MoveRowTexts</name>
    <message>
        <source>inaccuracy</source>
        <translation>küçük hata</translation>
    </message>
    <message>
        <source>mistake</source>
        <translation>hata</translation>
    </message>
    <message>
        <source>blunder</source>
        <translation>büyük hata</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1, best was %2</source>
        <translation>%1, en iyisi %2 idi</translation>
    </message>
</context>
<context>
    <name>AnalysisBoard</name>
    <message>
        <source>The analysis engine is not available on this device.</source>
        <translation>Analiz motoru bu cihazda kullanılamıyor.</translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation>Dosya okunamadı.</translation>
    </message>
    <message>
        <source>Not evaluated yet</source>
        <translation>Henüz değerlendirilmedi</translation>
    </message>
</context>
<context>
    <name>AnalysisMoveList</name>
    <message>
        <source>Moves</source>
        <translation>Hamleler</translation>
    </message>
    <message>
        <source>Start position</source>
        <translation>Başlangıç konumu</translation>
    </message>
    <message>
        <source>No moves yet</source>
        <translation>Henüz hamle yok</translation>
    </message>
</context>
<context>
    <name>AnalysisImportPanel</name>
    <message>
        <source>Load a game</source>
        <translation>Oyun yükle</translation>
    </message>
    <message>
        <source>Paste a PGN or FEN here</source>
        <translation>Buraya bir PGN ya da FEN yapıştırın</translation>
    </message>
    <message>
        <source>PGN or FEN</source>
        <translation>PGN ya da FEN</translation>
    </message>
    <message>
        <source>Analyse</source>
        <translation>Analiz et</translation>
    </message>
    <message>
        <source>Open file…</source>
        <translation>Dosya aç…</translation>
    </message>
    <message>
        <source>Open a PGN or FEN file</source>
        <translation>PGN ya da FEN dosyası aç</translation>
    </message>
    <message>
        <source>Chess games (*.pgn *.fen *.txt)</source>
        <translation>Satranç oyunları (*.pgn *.fen *.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tüm dosyalar (*)</translation>
    </message>
</context>
<context>
    <name>AnalysisScreen</name>
    <message>
        <source>Analysis board</source>
        <translation>Analiz tahtası</translation>
    </message>
    <message>
        <source>First move</source>
        <translation>İlk hamle</translation>
    </message>
    <message>
        <source>Previous move</source>
        <translation>Önceki hamle</translation>
    </message>
    <message>
        <source>Next move</source>
        <translation>Sonraki hamle</translation>
    </message>
    <message>
        <source>Last move</source>
        <translation>Son hamle</translation>
    </message>
    <message>
        <source>Flip board</source>
        <translation>Tahtayı çevir</translation>
    </message>
    <message>
        <source>Back to the game</source>
        <translation>Oyuna dön</translation>
    </message>
    <message>
        <source>Evaluation: %1</source>
        <translation>Değerlendirme: %1</translation>
    </message>
    <message>
        <source>Best: %1</source>
        <translation>En iyi: %1</translation>
    </message>
    <message>
        <source>Best move: %1</source>
        <translation>En iyi hamle: %1</translation>
    </message>
    <message>
        <source>Depth %1</source>
        <translation>Derinlik %1</translation>
    </message>
    <message>
        <source>Analysing position %1 of %2…</source>
        <translation>%2 konumdan %1. konum analiz ediliyor…</translation>
    </message>
    <message>
        <source>Positions analysed: %1</source>
        <translation>Analiz edilen konum: %1</translation>
    </message>
    <message>
        <source>Analysis progress</source>
        <translation>Analiz ilerlemesi</translation>
    </message>
</context>
<context>
    <name>EvaluationBar</name>
    <message>
        <source>Evaluation: %1</source>
        <translation>Değerlendirme: %1</translation>
    </message>
</context>
<context>
    <name>EvaluationGraph</name>
    <message>
        <source>Evaluation graph</source>
        <translation>Değerlendirme grafiği</translation>
    </message>
    <message>
        <source>White's chances over the game; click a point to see that position.</source>
        <translation>Beyazın oyun boyunca şansı; o konumu görmek için bir noktaya tıklayın.</translation>
    </message>
</context>
<context>
    <name>PlayerName</name>
    <message>
        <source>Brevane Bot</source>
        <translation>Brevane Bot</translation>
    </message>
    <message>
        <source>Guest %1</source>
        <translation>Misafir %1</translation>
    </message>
</context>
</TS>
