<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Menu texts with letters outside ASCII, for the tests of the menu's text conversion. -->
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>Menu</name>
    <message>
        <source>Receive 3D points</source>
        <translation>3D-Punkte übernehmen</translation>
    </message>
    <message>
        <source>Orthophotos window</source>
        <translation>Orthofotos öffnen</translation>
    </message>
    <message>
        <source>Receive Viewport</source>
        <translation>Blickwinkel übernehmen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen für Straßenpläne</translation>
    </message>
</context>
</TS>
