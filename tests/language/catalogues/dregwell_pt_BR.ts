<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Fixture</name>
    <message>
        <source>Fly</source>
        <translation>Mosca</translation>
    </message>
</context>
</TS>
