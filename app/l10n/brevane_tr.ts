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
</TS>
