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
</TS>
