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
    <name>GameActionRow</name>
    <message>
        <source>New game</source>
        <translation>Yeni oyun</translation>
    </message>
    <message>
        <source>Flip board</source>
        <translation>Tahtayı çevir</translation>
    </message>
    <message>
        <source>Resign</source>
        <translation>Terk et</translation>
    </message>
    <message>
        <source>Offer draw</source>
        <translation>Beraberlik teklif et</translation>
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
    <name>GameStripActionIcons</name>
    <message>
        <source>Resign</source>
        <translation>Terk et</translation>
    </message>
    <message>
        <source>Offer draw</source>
        <translation>Beraberlik teklif et</translation>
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
        <source>Moves</source>
        <translation>Hamleler</translation>
    </message>
    <message>
        <source>No moves yet</source>
        <translation>Henüz hamle yok</translation>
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
</context>
<context>
    <name>GameBoardState</name>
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
        <source>Rating </source>
        <translation>Puan </translation>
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
        <source> min + </source>
        <translation> dk + hamle başına </translation>
    </message>
    <message>
        <source> sec per move</source>
        <translation> sn</translation>
    </message>
    <message>
        <source> min, no increment</source>
        <translation> dk, artış yok</translation>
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
</TS>
