<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Menu texts with letters outside ASCII, for the tests of the menu's text conversion. -->
<TS version="2.1" language="pl_PL" sourcelanguage="en_US">
<context>
    <name>Menu</name>
    <message>
        <source>Receive 3D points</source>
        <translation>Odbiór punktów 3D</translation>
    </message>
    <message>
        <source>Orthophotos window</source>
        <translation>Okno ortofotomap źródłowych</translation>
    </message>
    <message>
        <source>Receive Viewport</source>
        <translation>Śledź widok kamery</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Wersja wtyczki – łącza</translation>
    </message>
</context>
</TS>
