<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>DesktopToy</name>
    <message numerus="yes">
        <source>Delete %Ln item(s) (%1) permanently?</source>
        <extracomment>%1 is how much the bin holds, such as 12.3 MB</extracomment>
        <translation>
            <numerusform>Delete %Ln item (%1) permanently?</numerusform>
            <numerusform>Delete %Ln items (%1) permanently?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>dregwell_preview</name>
    <message numerus="yes">
        <source>wrote %1 (%2x%3, %n frame(s) of %4 s at fill %5)</source>
        <extracomment>%1 is the sheet&apos;s path, %2x%3 its size in pixels, %n its frames, %4 the seconds simulated, %5 how full the bin was (0 to 1)</extracomment>
        <translation>
            <numerusform>wrote %1 (%2x%3, %n frame of %4 s at fill %5)</numerusform>
            <numerusform>wrote %1 (%2x%3, %n frames of %4 s at fill %5)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> and %n frame(s) into %1</source>
        <extracomment>Follows the text &quot;wrote ...&quot;: %n frames, %1 their directory</extracomment>
        <translation>
            <numerusform> and %n frame into %1</numerusform>
            <numerusform> and %n frames into %1</numerusform>
        </translation>
    </message>
</context>
</TS>
