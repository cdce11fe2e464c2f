<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Fixture</name>
    <message>
        <source>Fly</source>
        <translation>Fliege</translation>
    </message>
    <message>
        <source>Ooze</source>
        <translation type="unfinished">Schleim, noch nicht geprüft</translation>
    </message>
    <message>
        <source>Tentacle</source>
        <translation></translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n Ding</numerusform>
            <numerusform>%n Dinge</numerusform>
        </translation>
    </message>
</context>
</TS>
