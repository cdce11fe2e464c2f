<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>DesktopToy</name>
    <message numerus="yes">
        <source>Delete %Ln item(s) (%1) permanently?</source>
        <extracomment>%1 is how much the bin holds, such as 12.3 MB</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>dregwell_preview</name>
    <message numerus="yes">
        <source>wrote %1 (%2x%3, %n frame(s) of %4 s at fill %5)</source>
        <extracomment>%1 is the sheet&apos;s path, %2x%3 its size in pixels, %n its frames, %4 the seconds simulated, %5 how full the bin was (0 to 1)</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> and %n frame(s) into %1</source>
        <extracomment>Follows the text &quot;wrote ...&quot;: %n frames, %1 their directory</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
</TS>
