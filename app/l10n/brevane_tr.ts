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
</TS>
