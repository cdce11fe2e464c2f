<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>DesktopToy</name>
    <message>
        <source>%1: it is not there any more</source>
        <translation>%1: is er niet meer</translation>
    </message>
    <message>
        <source>%1: it is in the bin already</source>
        <translation>%1: ligt al in de prullenbak</translation>
    </message>
    <message>
        <source>%1: its drive has no trash, and none can be made there (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation>%1: de schijf ervan heeft geen prullenbak, en daar kan er ook geen worden aangemaakt (%2)</translation>
    </message>
    <message>
        <source>%1: it could not be moved (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation>%1: kon niet worden verplaatst (%2)</translation>
    </message>
    <message>
        <source>&amp;Open the bin</source>
        <translation>Vuilnisbak &amp;openen</translation>
    </message>
    <message>
        <source>&amp;Empty the bin…</source>
        <translation>Vuilnisbak &amp;legen…</translation>
    </message>
    <message>
        <source>&amp;Infestation</source>
        <translation>&amp;Plaag</translation>
    </message>
    <message>
        <source>&amp;Alive</source>
        <translation>&amp;Levend</translation>
    </message>
    <message>
        <source>&amp;Flies</source>
        <translation>&amp;Vliegen</translation>
    </message>
    <message>
        <source>&amp;Tentacle</source>
        <translation>&amp;Tentakel</translation>
    </message>
    <message>
        <source>&amp;Ooze</source>
        <translation>&amp;Slijm</translation>
    </message>
    <message>
        <source>&amp;Density</source>
        <translation>&amp;Dichtheid</translation>
    </message>
    <message>
        <source>Few</source>
        <translation>Een paar</translation>
    </message>
    <message>
        <source>Lots</source>
        <translation>Veel</translation>
    </message>
    <message>
        <source>Too many</source>
        <translation>Veel te veel</translation>
    </message>
    <message>
        <source>Follows the fill</source>
        <extracomment>Of the density: as many flies as the trash is full</extracomment>
        <translation>Naar de vulling</translation>
    </message>
    <message>
        <source>&amp;Threshold</source>
        <extracomment>How full the trash must be before anything shows</extracomment>
        <translation>Dr&amp;empel</translation>
    </message>
    <message>
        <source>%1 pixels</source>
        <extracomment>A size of the bin on the screen</extracomment>
        <translation>%1 pixels</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>&amp;Grootte</translation>
    </message>
    <message>
        <source>Low &amp;power</source>
        <translation>&amp;Stroom besparen</translation>
    </message>
    <message>
        <source>Automatic (on battery)</source>
        <translation>Automatisch (op de accu)</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Aan</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Uit</translation>
    </message>
    <message>
        <source>&amp;About dregwell</source>
        <translation>O&amp;ver dregwell</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Afsluiten</translation>
    </message>
    <message>
        <source>Welcome to dregwell</source>
        <translation>Welkom bij dregwell</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Your rubbish bin now lives on the desktop.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The fuller the trash, the livelier the bin: flies gather, ooze creeps over it and, when it is really full, something reaches out of it.&lt;/p&gt;&lt;p&gt;Drag the bin to move it. Drop files or folders on it to move them to the trash; they stay there and can be restored from your file manager until you empty the bin. Double-click to open the trash; right-click for the menu.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Je vuilnisbak woont nu op het bureaublad.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Hoe voller de prullenbak, hoe levendiger de bak: vliegen komen erop af, slijm kruipt eroverheen en als hij echt vol is, steekt er iets uit naar buiten.&lt;/p&gt;&lt;p&gt;Sleep de bak om hem te verplaatsen. Laat er bestanden of mappen op vallen om ze naar de prullenbak te verplaatsen; daar blijven ze en je kunt ze met je bestandsbeheerder terugzetten tot je de bak leegt. Dubbelklik om de prullenbak te openen; klik met rechts voor het menu.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Show this at startup</source>
        <translation>Dit tonen bij het starten</translation>
    </message>
    <message>
        <source>About dregwell</source>
        <translation>Over dregwell</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A rubbish bin on the desktop that comes alive as it fills.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</source>
        <extracomment>%1 is the version; the licence&apos;s name stays as it is</extracomment>
        <translation>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Een vuilnisbak op het bureaublad die tot leven komt naarmate hij voller raakt.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</translation>
    </message>
    <message>
        <source>dregwell</source>
        <extracomment>The program&apos;s name, as a title</extracomment>
        <translation>dregwell</translation>
    </message>
    <message>
        <source>Not moved to the trash:
%1</source>
        <translation>Niet naar de prullenbak verplaatst:
%1</translation>
    </message>
    <message>
        <source>Empty the bin</source>
        <translation>Vuilnisbak legen</translation>
    </message>
    <message>
        <source>The bin is already empty.</source>
        <translation>De vuilnisbak is al leeg.</translation>
    </message>
    <message numerus="yes">
        <source>Delete %Ln item(s) (%1) permanently?</source>
        <extracomment>%1 is how much the bin holds, such as 12.3 MB</extracomment>
        <translation>
            <numerusform>%Ln item (%1) voorgoed verwijderen?</numerusform>
            <numerusform>%Ln items (%1) voorgoed verwijderen?</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Verwijderen</translation>
    </message>
    <message>
        <source>Starts at 1 MB</source>
        <translation>Vanaf 1 MB</translation>
    </message>
    <message>
        <source>Starts at 100 MB</source>
        <translation>Vanaf 100 MB</translation>
    </message>
    <message>
        <source>Starts at 1 GB</source>
        <translation>Vanaf 1 GB</translation>
    </message>
    <message>
        <source>Starts at 5 GB</source>
        <translation>Vanaf 5 GB</translation>
    </message>
    <message>
        <source>Show &amp;welcome at startup</source>
        <translation>&amp;Welkom tonen bij het starten</translation>
    </message>
    <message>
        <source>Start at &amp;login</source>
        <translation>Starten bij aan&amp;melden</translation>
    </message>
    <message>
        <source>Open the bin</source>
        <translation>Vuilnisbak openen</translation>
    </message>
    <message>
        <source>There is no file manager here to open the bin.</source>
        <translation>Er is hier geen bestandsbeheerder om de vuilnisbak te openen.</translation>
    </message>
    <message>
        <source>The files in the bin are in this folder:
%1</source>
        <translation>De bestanden in de vuilnisbak staan in deze map:
%1</translation>
    </message>
    <message>
        <source>A&amp;nimation</source>
        <translation>A&amp;nimatie</translation>
    </message>
    <message>
        <source>Follow the &amp;desktop</source>
        <translation>Het &amp;bureaublad volgen</translation>
    </message>
    <message>
        <source>&amp;On</source>
        <translation>&amp;Aan</translation>
    </message>
    <message>
        <source>O&amp;ff</source>
        <translation>&amp;Uit</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>dregwell preview</source>
        <translation>dregwell-voorbeeld</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Vulling</translation>
    </message>
</context>
<context>
    <name>dregwell</name>
    <message>
        <source>no display: DISPLAY is not set</source>
        <translation>geen beeldscherm: DISPLAY is niet ingesteld</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set, and this Wayland session offers no XWayland</source>
        <translation>geen X-beeldscherm: DISPLAY is niet ingesteld, en deze Wayland-sessie biedt geen XWayland</translation>
    </message>
    <message>
        <source>cannot open the display %1</source>
        <extracomment>%1 is the X display&apos;s name, such as :0</extracomment>
        <translation>kan het beeldscherm %1 niet openen</translation>
    </message>
    <message>
        <source>A rubbish bin on the desktop that comes alive as the trash fills: flies, a tentacle and ooze.
Drag the bin to move it, drop files on it to trash them, double-click to open the trash,
right-click for the menu. Needs an X11 display (or XWayland).</source>
        <translation>Een vuilnisbak op het bureaublad die tot leven komt naarmate de prullenbak voller raakt: vliegen, een tentakel en slijm.
Sleep de bak om hem te verplaatsen, laat er bestanden op vallen om ze weg te gooien, dubbelklik om de prullenbak te openen,
klik met rechts voor het menu. Heeft een X11-beeldscherm nodig (of XWayland).</translation>
    </message>
    <message>
        <source>Try &apos;dregwell --help&apos;.</source>
        <translation>Probeer &apos;dregwell --help&apos;.</translation>
    </message>
</context>
<context>
    <name>dregwell_preview</name>
    <message>
        <source>%1 is not set</source>
        <extracomment>%1 is an environment variable&apos;s name</extracomment>
        <translation>%1 is niet ingesteld</translation>
    </message>
    <message>
        <source>--window needs a display, and there is none: %1, %2, %3 (run it in a desktop session, or under xvfb-run)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation>--window heeft een beeldscherm nodig, en er is er geen: %1, %2, %3 (start het in een bureaubladsessie of onder xvfb-run)</translation>
    </message>
    <message>
        <source>--window cannot open a window: no window system answered (%1, %2, %3)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation>--window kan geen venster openen: geen venstersysteem gaf antwoord (%1, %2, %3)</translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: %2</source>
        <extracomment>%1 is a file&apos;s path, %2 why</extracomment>
        <translation>kan &apos;%1&apos; niet schrijven: %2</translation>
    </message>
    <message>
        <source>it is a directory</source>
        <translation>het is een map</translation>
    </message>
    <message>
        <source>it is a device node, not a regular file</source>
        <translation>het is een apparaat, geen gewoon bestand</translation>
    </message>
    <message>
        <source>it is a FIFO, not a regular file</source>
        <translation>het is een FIFO, geen gewoon bestand</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>het is een socket, geen gewoon bestand</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>het is geen gewoon bestand</translation>
    </message>
    <message>
        <source>no new file can be made in its directory (%1)</source>
        <translation>in de map ervan kan geen nieuw bestand worden aangemaakt (%1)</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>het bestand is alleen-lezen</translation>
    </message>
    <message>
        <source>the directory &apos;%1&apos; does not exist</source>
        <translation>de map &apos;%1&apos; bestaat niet</translation>
    </message>
    <message>
        <source>%1 of memory (the limit is %2)</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation>%1 geheugen (de grens is %2)</translation>
    </message>
    <message>
        <source>%1 of disk (the limit is %2)</source>
        <translation>%1 schijfruimte (de grens is %2)</translation>
    </message>
    <message>
        <source>this job, with frames of %1x%2 pixels, would need about %3; ask for a smaller --size, fewer --frames or, with --sequence, fewer --seconds or --fps</source>
        <extracomment>%3 is one or both of the texts &quot;... of memory (the limit is ...)&quot; and &quot;... of disk (the limit is ...)&quot;, joined by &quot; and &quot;</extracomment>
        <translation>deze taak, met beelden van %1x%2 pixels, zou ongeveer %3 nodig hebben; vraag om een kleinere --size, minder --frames of, met --sequence, minder --seconds of --fps</translation>
    </message>
    <message>
        <source> and </source>
        <translation> en </translation>
    </message>
    <message>
        <source>Try &apos;dregwell_preview --help&apos;.</source>
        <translation>Probeer &apos;dregwell_preview --help&apos;.</translation>
    </message>
    <message>
        <source>cannot allocate a frame of %1x%2 pixels: out of memory</source>
        <translation>kan geen beeld van %1x%2 pixels aanmaken: geen geheugen meer</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>geen geheugen meer</translation>
    </message>
    <message>
        <source>--%1 must be %2, not &apos;%3&apos;</source>
        <extracomment>%1 is an option&apos;s name, %2 what it takes (as the texts after &quot;must be&quot; say it), %3 the value given</extracomment>
        <translation>--%1 moet %2 zijn, niet &apos;%3&apos;</translation>
    </message>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation>een geheel getal van %1 tot %2</translation>
    </message>
    <message>
        <source>a list of flies, tentacle and ooze, or all or none</source>
        <translation>een lijst van flies, tentacle en ooze, of all of none</translation>
    </message>
    <message>
        <source>a position x,y in frame pixels</source>
        <translation>een positie x,y in pixels van het beeld</translation>
    </message>
    <message>
        <source>--output must name a file</source>
        <translation>--output moet een bestand noemen</translation>
    </message>
    <message>
        <source>an image file ending in one of %1</source>
        <translation>een afbeeldingsbestand dat eindigt op een van %1</translation>
    </message>
    <message>
        <source>Draws dregwell&apos;s overlay around a bin icon: the fly swarm, the tentacle and the ooze coating.
By default it simulates a few seconds with fixed seeds and writes a PNG contact sheet of frames.
It refuses a job that would need more than %1 of memory or %2 of disk (it works out both before it
starts), and it writes only regular files: never a device, a FIFO, a directory or a read-only file.
Exit status: 0 on success; 2 for a bad option or a job beyond those limits; 1 when an image cannot be
written or allocated, or when --window finds no display.</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation>Tekent de plaag van dregwell rond een vuilnisbakpictogram: de vliegenzwerm, de tentakel en het slijm.
Standaard simuleert het een paar seconden met vaste startwaarden en schrijft het een PNG-contactblad.
Het weigert een taak die meer dan %1 geheugen of %2 schijfruimte zou vragen (het rekent beide vooraf uit),
en het schrijft alleen gewone bestanden: nooit een apparaat, een FIFO, een map of een alleen-lezen bestand.
Afsluitstatus: 0 bij succes; 2 bij een verkeerde optie of een taak boven die grenzen; 1 als een afbeelding
niet kan worden geschreven of aangemaakt, of als --window geen beeldscherm vindt.</translation>
    </message>
    <message>
        <source>How full the bin is, from 0 to 1 (default 1).</source>
        <translation>Hoe vol de bak is, van 0 tot 1 (standaard 1).</translation>
    </message>
    <message>
        <source>level</source>
        <translation>niveau</translation>
    </message>
    <message>
        <source>Side of the bin icon in pixels (default 96).</source>
        <translation>Zijde van het vuilnisbakpictogram in pixels (standaard 96).</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>Seconds to simulate (default 4).</source>
        <translation>Seconden om te simuleren (standaard 4).</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>seconden</translation>
    </message>
    <message>
        <source>Frames per second (default 30).</source>
        <translation>Beelden per seconde (standaard 30).</translation>
    </message>
    <message>
        <source>rate</source>
        <translation>tempo</translation>
    </message>
    <message>
        <source>Seed of the fly swarm (default 12345).</source>
        <translation>Startwaarde van de vliegenzwerm (standaard 12345).</translation>
    </message>
    <message>
        <source>number</source>
        <translation>getal</translation>
    </message>
    <message>
        <source>What to show: a comma-separated list of flies, tentacle and ooze, or all (default) or none.</source>
        <translation>Wat te tonen: een door komma&apos;s gescheiden lijst van flies, tentacle en ooze, of all (standaard) of none.</translation>
    </message>
    <message>
        <source>list</source>
        <translation>lijst</translation>
    </message>
    <message>
        <source>Pointer position in frame pixels (default: no pointer).</source>
        <translation>Positie van de aanwijzer in pixels van het beeld (standaard: geen aanwijzer).</translation>
    </message>
    <message>
        <source>x,y</source>
        <translation>x,y</translation>
    </message>
    <message>
        <source>Frames on the contact sheet (default 8).</source>
        <translation>Beelden op het contactblad (standaard 8).</translation>
    </message>
    <message>
        <source>count</source>
        <translation>aantal</translation>
    </message>
    <message>
        <source>Columns of the contact sheet (default 4).</source>
        <translation>Kolommen van het contactblad (standaard 4).</translation>
    </message>
    <message>
        <source>Contact sheet to write (default preview.png in the current directory); its suffix chooses the format (png, jpg, bmp, ...; PNG without a suffix).</source>
        <translation>Contactblad om te schrijven (standaard preview.png in de huidige map); de extensie kiest het formaat (png, jpg, bmp, ...; PNG zonder extensie).</translation>
    </message>
    <message>
        <source>file</source>
        <translation>bestand</translation>
    </message>
    <message>
        <source>Also write every frame as frame-0001.png, ... into this directory, made if missing.</source>
        <translation>Schrijft ook elk beeld als frame-0001.png, ... in deze map, die zo nodig wordt aangemaakt.</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>map</translation>
    </message>
    <message>
        <source>Show the overlay live in a window instead of writing images.</source>
        <translation>Toont de plaag live in een venster in plaats van afbeeldingen te schrijven.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>onverwacht argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>a number from 0 to 1</source>
        <translation>een getal van 0 tot 1</translation>
    </message>
    <message>
        <source>a number above 0 and at most %1</source>
        <translation>een getal boven 0 en hoogstens %1</translation>
    </message>
    <message>
        <source>a whole number from 0 to 4294967295</source>
        <translation>een geheel getal van 0 tot 4294967295</translation>
    </message>
    <message>
        <source>--sequence must name a directory</source>
        <translation>--sequence moet een map noemen</translation>
    </message>
    <message>
        <source>frame %1 of %2</source>
        <translation>beeld %1 van %2</translation>
    </message>
    <message>
        <source>--output and --sequence name the same path &apos;%1&apos;</source>
        <translation>--output en --sequence noemen hetzelfde pad &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--output &apos;%1&apos; would replace a frame of --sequence &apos;%2&apos;; choose another name</source>
        <translation>--output &apos;%1&apos; zou een beeld van --sequence &apos;%2&apos; vervangen; kies een andere naam</translation>
    </message>
    <message>
        <source>cannot write frames into &apos;%1&apos;: it is not a directory</source>
        <translation>kan geen beelden in &apos;%1&apos; schrijven: het is geen map</translation>
    </message>
    <message>
        <source>cannot allocate %1 of %2x%3 pixels (%4): out of memory</source>
        <extracomment>%1 is &quot;a frame&quot; or &quot;the contact sheet&quot;, %4 an amount such as 2.0 GiB</extracomment>
        <translation>kan %1 van %2x%3 pixels (%4) niet aanmaken: geen geheugen meer</translation>
    </message>
    <message>
        <source>cannot create the directory &apos;%1&apos;</source>
        <translation>kan de map &apos;%1&apos; niet aanmaken</translation>
    </message>
    <message>
        <source>a frame</source>
        <translation>een beeld</translation>
    </message>
    <message>
        <source>the contact sheet</source>
        <translation>het contactblad</translation>
    </message>
    <message numerus="yes">
        <source>wrote %1 (%2x%3, %n frame(s) of %4 s at fill %5)</source>
        <extracomment>%1 is the sheet&apos;s path, %2x%3 its size in pixels, %n its frames, %4 the seconds simulated, %5 how full the bin was (0 to 1)</extracomment>
        <translation>
            <numerusform>%1 geschreven (%2x%3, %n beeld uit %4 s bij vulling %5)</numerusform>
            <numerusform>%1 geschreven (%2x%3, %n beelden uit %4 s bij vulling %5)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> and %n frame(s) into %1</source>
        <extracomment>Follows the text &quot;wrote ...&quot;: %n frames, %1 their directory</extracomment>
        <translation>
            <numerusform> en %n beeld naar %1</numerusform>
            <numerusform> en %n beelden naar %1</numerusform>
        </translation>
    </message>
</context>
</TS>
