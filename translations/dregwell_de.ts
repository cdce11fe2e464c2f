<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>DesktopToy</name>
    <message>
        <source>%1: it is not there any more</source>
        <translation>%1: ist nicht mehr da</translation>
    </message>
    <message>
        <source>%1: it is in the bin already</source>
        <translation>%1: liegt schon im Papierkorb</translation>
    </message>
    <message>
        <source>%1: its drive has no trash, and none can be made there (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation>%1: sein Laufwerk hat keinen Papierkorb, und dort lässt sich auch keiner anlegen (%2)</translation>
    </message>
    <message>
        <source>%1: it could not be moved (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation>%1: ließ sich nicht verschieben (%2)</translation>
    </message>
    <message>
        <source>&amp;Open the bin</source>
        <translation>Mülleimer ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Empty the bin…</source>
        <translation>Mülleimer &amp;leeren…</translation>
    </message>
    <message>
        <source>&amp;Infestation</source>
        <translation>B&amp;efall</translation>
    </message>
    <message>
        <source>&amp;Alive</source>
        <translation>&amp;Lebendig</translation>
    </message>
    <message>
        <source>&amp;Flies</source>
        <translation>&amp;Fliegen</translation>
    </message>
    <message>
        <source>&amp;Tentacle</source>
        <translation>&amp;Tentakel</translation>
    </message>
    <message>
        <source>&amp;Ooze</source>
        <translation>&amp;Schleim</translation>
    </message>
    <message>
        <source>&amp;Density</source>
        <translation>&amp;Dichte</translation>
    </message>
    <message>
        <source>Few</source>
        <translation>Ein paar</translation>
    </message>
    <message>
        <source>Lots</source>
        <translation>Viele</translation>
    </message>
    <message>
        <source>Too many</source>
        <translation>Viel zu viele</translation>
    </message>
    <message>
        <source>Follows the fill</source>
        <extracomment>Of the density: as many flies as the trash is full</extracomment>
        <translation>Je nach Füllstand</translation>
    </message>
    <message>
        <source>&amp;Threshold</source>
        <extracomment>How full the trash must be before anything shows</extracomment>
        <translation>&amp;Schwelle</translation>
    </message>
    <message>
        <source>%1 pixels</source>
        <extracomment>A size of the bin on the screen</extracomment>
        <translation>%1 Pixel</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>&amp;Größe</translation>
    </message>
    <message>
        <source>Low &amp;power</source>
        <translation>Stromspar&amp;modus</translation>
    </message>
    <message>
        <source>Automatic (on battery)</source>
        <translation>Automatisch (im Akkubetrieb)</translation>
    </message>
    <message>
        <source>On</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>&amp;About dregwell</source>
        <translation>&amp;Über dregwell</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Welcome to dregwell</source>
        <translation>Willkommen bei dregwell</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Your rubbish bin now lives on the desktop.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The fuller the trash, the livelier the bin: flies gather, ooze creeps over it and, when it is really full, something reaches out of it.&lt;/p&gt;&lt;p&gt;Drag the bin to move it. Drop files or folders on it to move them to the trash; they stay there and can be restored from your file manager until you empty the bin. Double-click to open the trash; right-click for the menu.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Dein Mülleimer wohnt jetzt auf dem Schreibtisch.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Je voller der Papierkorb, desto lebendiger der Eimer: Fliegen sammeln sich, Schleim kriecht über ihn, und wenn er richtig voll ist, greift etwas aus ihm heraus.&lt;/p&gt;&lt;p&gt;Zieh den Eimer, um ihn zu verschieben. Lass Dateien oder Ordner auf ihn fallen, um sie in den Papierkorb zu werfen; dort bleiben sie und lassen sich in deiner Dateiverwaltung wiederherstellen, bis du den Eimer leerst. Ein Doppelklick öffnet den Papierkorb, ein Rechtsklick das Menü.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Show this at startup</source>
        <translation>Beim Start zeigen</translation>
    </message>
    <message>
        <source>About dregwell</source>
        <translation>Über dregwell</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A rubbish bin on the desktop that comes alive as it fills.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</source>
        <extracomment>%1 is the version; the licence&apos;s name stays as it is</extracomment>
        <translation>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Ein Mülleimer auf dem Schreibtisch, der zum Leben erwacht, wenn er sich füllt.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</translation>
    </message>
    <message>
        <source>dregwell</source>
        <extracomment>The program&apos;s name, as a title</extracomment>
        <translation>dregwell</translation>
    </message>
    <message>
        <source>Not moved to the trash:
%1</source>
        <translation>Nicht in den Papierkorb verschoben:
%1</translation>
    </message>
    <message>
        <source>Empty the bin</source>
        <translation>Mülleimer leeren</translation>
    </message>
    <message>
        <source>The bin is already empty.</source>
        <translation>Der Mülleimer ist schon leer.</translation>
    </message>
    <message numerus="yes">
        <source>Delete %Ln item(s) (%1) permanently?</source>
        <extracomment>%1 is how much the bin holds, such as 12.3 MB</extracomment>
        <translation>
            <numerusform>%Ln Objekt (%1) endgültig löschen?</numerusform>
            <numerusform>%Ln Objekte (%1) endgültig löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Starts at 1 MB</source>
        <translation>Ab 1 MB</translation>
    </message>
    <message>
        <source>Starts at 100 MB</source>
        <translation>Ab 100 MB</translation>
    </message>
    <message>
        <source>Starts at 1 GB</source>
        <translation>Ab 1 GB</translation>
    </message>
    <message>
        <source>Starts at 5 GB</source>
        <translation>Ab 5 GB</translation>
    </message>
    <message>
        <source>Show &amp;welcome at startup</source>
        <translation>&amp;Willkommen beim Start zeigen</translation>
    </message>
    <message>
        <source>Start at &amp;login</source>
        <translation>Beim &amp;Anmelden starten</translation>
    </message>
    <message>
        <source>Open the bin</source>
        <translation>Mülleimer öffnen</translation>
    </message>
    <message>
        <source>There is no file manager here to open the bin.</source>
        <translation>Hier gibt es keine Dateiverwaltung, die den Mülleimer öffnen könnte.</translation>
    </message>
    <message>
        <source>The files in the bin are in this folder:
%1</source>
        <translation>Die Dateien im Mülleimer liegen in diesem Ordner:
%1</translation>
    </message>
    <message>
        <source>A&amp;nimation</source>
        <translation>An&amp;imation</translation>
    </message>
    <message>
        <source>Follow the &amp;desktop</source>
        <translation>Dem &amp;Desktop folgen</translation>
    </message>
    <message>
        <source>&amp;On</source>
        <translation>&amp;An</translation>
    </message>
    <message>
        <source>O&amp;ff</source>
        <translation>A&amp;us</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>dregwell preview</source>
        <translation>dregwell-Vorschau</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Füllstand</translation>
    </message>
</context>
<context>
    <name>dregwell</name>
    <message>
        <source>no display: DISPLAY is not set</source>
        <translation>keine Anzeige: DISPLAY ist nicht gesetzt</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set, and this Wayland session offers no XWayland</source>
        <translation>keine X-Anzeige: DISPLAY ist nicht gesetzt, und diese Wayland-Sitzung bietet kein XWayland</translation>
    </message>
    <message>
        <source>cannot open the display %1</source>
        <extracomment>%1 is the X display&apos;s name, such as :0</extracomment>
        <translation>die Anzeige %1 lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>A rubbish bin on the desktop that comes alive as the trash fills: flies, a tentacle and ooze.
Drag the bin to move it, drop files on it to trash them, double-click to open the trash,
right-click for the menu. Needs an X11 display (or XWayland).</source>
        <translation>Ein Mülleimer auf dem Schreibtisch, der zum Leben erwacht, wenn sich der Papierkorb füllt: Fliegen, ein Tentakel
und Schleim. Zieh den Eimer, um ihn zu verschieben, lass Dateien auf ihn fallen, um sie wegzuwerfen, doppelklicke,
um den Papierkorb zu öffnen, klicke rechts für das Menü. Braucht eine X11-Anzeige (oder XWayland).</translation>
    </message>
    <message>
        <source>Try &apos;dregwell --help&apos;.</source>
        <translation>Mehr dazu: &apos;dregwell --help&apos;.</translation>
    </message>
</context>
<context>
    <name>dregwell_preview</name>
    <message>
        <source>%1 is not set</source>
        <extracomment>%1 is an environment variable&apos;s name</extracomment>
        <translation>%1 ist nicht gesetzt</translation>
    </message>
    <message>
        <source>--window needs a display, and there is none: %1, %2, %3 (run it in a desktop session, or under xvfb-run)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation>--window braucht eine Anzeige, und es gibt keine: %1, %2, %3 (starte es in einer Desktop-Sitzung oder unter xvfb-run)</translation>
    </message>
    <message>
        <source>--window cannot open a window: no window system answered (%1, %2, %3)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation>--window kann kein Fenster öffnen: kein Fenstersystem hat geantwortet (%1, %2, %3)</translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: %2</source>
        <extracomment>%1 is a file&apos;s path, %2 why</extracomment>
        <translation>&apos;%1&apos; lässt sich nicht schreiben: %2</translation>
    </message>
    <message>
        <source>it is a directory</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>it is a device node, not a regular file</source>
        <translation>es ist eine Gerätedatei, keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is a FIFO, not a regular file</source>
        <translation>es ist ein FIFO, keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>es ist ein Socket, keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>no new file can be made in its directory (%1)</source>
        <translation>in seinem Ordner lässt sich keine neue Datei anlegen (%1)</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>die Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the directory &apos;%1&apos; does not exist</source>
        <translation>der Ordner &apos;%1&apos; existiert nicht</translation>
    </message>
    <message>
        <source>%1 of memory (the limit is %2)</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation>%1 Speicher (die Grenze liegt bei %2)</translation>
    </message>
    <message>
        <source>%1 of disk (the limit is %2)</source>
        <translation>%1 Platz auf der Festplatte (die Grenze liegt bei %2)</translation>
    </message>
    <message>
        <source>this job, with frames of %1x%2 pixels, would need about %3; ask for a smaller --size, fewer --frames or, with --sequence, fewer --seconds or --fps</source>
        <extracomment>%3 is one or both of the texts &quot;... of memory (the limit is ...)&quot; and &quot;... of disk (the limit is ...)&quot;, joined by &quot; and &quot;</extracomment>
        <translation>diese Aufgabe mit Bildern von %1x%2 Pixeln bräuchte etwa %3; wähle eine kleinere --size, weniger --frames oder, mit --sequence, weniger --seconds oder --fps</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>Try &apos;dregwell_preview --help&apos;.</source>
        <translation>Mehr dazu: &apos;dregwell_preview --help&apos;.</translation>
    </message>
    <message>
        <source>cannot allocate a frame of %1x%2 pixels: out of memory</source>
        <translation>ein Bild von %1x%2 Pixeln lässt sich nicht anlegen: kein Speicher mehr frei</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>kein Speicher mehr frei</translation>
    </message>
    <message>
        <source>--%1 must be %2, not &apos;%3&apos;</source>
        <extracomment>%1 is an option&apos;s name, %2 what it takes (as the texts after &quot;must be&quot; say it), %3 the value given</extracomment>
        <translation>--%1 muss %2 sein, nicht &apos;%3&apos;</translation>
    </message>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation>eine ganze Zahl von %1 bis %2</translation>
    </message>
    <message>
        <source>a list of flies, tentacle and ooze, or all or none</source>
        <translation>eine Liste aus flies, tentacle und ooze, oder all oder none</translation>
    </message>
    <message>
        <source>a position x,y in frame pixels</source>
        <translation>eine Position x,y in Pixeln des Bildes</translation>
    </message>
    <message>
        <source>--output must name a file</source>
        <translation>--output muss eine Datei nennen</translation>
    </message>
    <message>
        <source>an image file ending in one of %1</source>
        <translation>eine Bilddatei mit einer dieser Endungen: %1</translation>
    </message>
    <message>
        <source>Draws dregwell&apos;s overlay around a bin icon: the fly swarm, the tentacle and the ooze coating.
By default it simulates a few seconds with fixed seeds and writes a PNG contact sheet of frames.
It refuses a job that would need more than %1 of memory or %2 of disk (it works out both before it
starts), and it writes only regular files: never a device, a FIFO, a directory or a read-only file.
Exit status: 0 on success; 2 for a bad option or a job beyond those limits; 1 when an image cannot be
written or allocated, or when --window finds no display.</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation>Zeichnet dregwells Befall um ein Mülleimer-Symbol: den Fliegenschwarm, den Tentakel und den Schleim.
Ohne weitere Angaben simuliert es ein paar Sekunden mit festen Startwerten und schreibt einen PNG-Kontaktbogen.
Es lehnt eine Aufgabe ab, die mehr als %1 Speicher oder %2 Platz auf der Festplatte bräuchte (es rechnet
beides vorher aus), und schreibt nur gewöhnliche Dateien: nie ein Gerät, ein FIFO, einen Ordner oder eine
schreibgeschützte Datei.
Rückgabewert: 0 bei Erfolg; 2 bei einer falschen Option oder einer Aufgabe jenseits dieser Grenzen; 1, wenn
sich ein Bild nicht schreiben oder anlegen lässt oder --window keine Anzeige findet.</translation>
    </message>
    <message>
        <source>How full the bin is, from 0 to 1 (default 1).</source>
        <translation>Wie voll der Eimer ist, von 0 bis 1 (Vorgabe 1).</translation>
    </message>
    <message>
        <source>level</source>
        <translation>Stand</translation>
    </message>
    <message>
        <source>Side of the bin icon in pixels (default 96).</source>
        <translation>Seitenlänge des Mülleimer-Symbols in Pixeln (Vorgabe 96).</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Seconds to simulate (default 4).</source>
        <translation>Wie viele Sekunden simuliert werden (Vorgabe 4).</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Frames per second (default 30).</source>
        <translation>Bilder pro Sekunde (Vorgabe 30).</translation>
    </message>
    <message>
        <source>rate</source>
        <translation>Rate</translation>
    </message>
    <message>
        <source>Seed of the fly swarm (default 12345).</source>
        <translation>Startwert des Fliegenschwarms (Vorgabe 12345).</translation>
    </message>
    <message>
        <source>number</source>
        <translation>Zahl</translation>
    </message>
    <message>
        <source>What to show: a comma-separated list of flies, tentacle and ooze, or all (default) or none.</source>
        <translation>Was zu sehen ist: eine durch Kommas getrennte Liste aus flies, tentacle und ooze, oder all (Vorgabe) oder none.</translation>
    </message>
    <message>
        <source>list</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Pointer position in frame pixels (default: no pointer).</source>
        <translation>Position des Zeigers in Pixeln des Bildes (Vorgabe: kein Zeiger).</translation>
    </message>
    <message>
        <source>x,y</source>
        <translation>x,y</translation>
    </message>
    <message>
        <source>Frames on the contact sheet (default 8).</source>
        <translation>Bilder auf dem Kontaktbogen (Vorgabe 8).</translation>
    </message>
    <message>
        <source>count</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>Columns of the contact sheet (default 4).</source>
        <translation>Spalten des Kontaktbogens (Vorgabe 4).</translation>
    </message>
    <message>
        <source>Contact sheet to write (default preview.png in the current directory); its suffix chooses the format (png, jpg, bmp, ...; PNG without a suffix).</source>
        <translation>Der Kontaktbogen, der geschrieben wird (Vorgabe preview.png im aktuellen Ordner); seine Endung wählt das Format (png, jpg, bmp, ...; ohne Endung PNG).</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Also write every frame as frame-0001.png, ... into this directory, made if missing.</source>
        <translation>Schreibt außerdem jedes Bild als frame-0001.png, ... in diesen Ordner, der bei Bedarf angelegt wird.</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Show the overlay live in a window instead of writing images.</source>
        <translation>Zeigt den Befall live in einem Fenster, statt Bilder zu schreiben.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>a number from 0 to 1</source>
        <translation>eine Zahl von 0 bis 1</translation>
    </message>
    <message>
        <source>a number above 0 and at most %1</source>
        <translation>eine Zahl über 0 und höchstens %1</translation>
    </message>
    <message>
        <source>a whole number from 0 to 4294967295</source>
        <translation>eine ganze Zahl von 0 bis 4294967295</translation>
    </message>
    <message>
        <source>--sequence must name a directory</source>
        <translation>--sequence muss einen Ordner nennen</translation>
    </message>
    <message>
        <source>frame %1 of %2</source>
        <translation>Bild %1 von %2</translation>
    </message>
    <message>
        <source>--output and --sequence name the same path &apos;%1&apos;</source>
        <translation>--output und --sequence nennen denselben Pfad &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--output &apos;%1&apos; would replace a frame of --sequence &apos;%2&apos;; choose another name</source>
        <translation>--output &apos;%1&apos; würde ein Bild von --sequence &apos;%2&apos; ersetzen; wähle einen anderen Namen</translation>
    </message>
    <message>
        <source>cannot write frames into &apos;%1&apos;: it is not a directory</source>
        <translation>in &apos;%1&apos; lassen sich keine Bilder schreiben: es ist kein Ordner</translation>
    </message>
    <message>
        <source>cannot allocate %1 of %2x%3 pixels (%4): out of memory</source>
        <extracomment>%1 is &quot;a frame&quot; or &quot;the contact sheet&quot;, %4 an amount such as 2.0 GiB</extracomment>
        <translation>%1 von %2x%3 Pixeln (%4) lässt sich nicht anlegen: kein Speicher mehr frei</translation>
    </message>
    <message>
        <source>cannot create the directory &apos;%1&apos;</source>
        <translation>der Ordner &apos;%1&apos; lässt sich nicht anlegen</translation>
    </message>
    <message>
        <source>a frame</source>
        <translation>ein Bild</translation>
    </message>
    <message>
        <source>the contact sheet</source>
        <translation>der Kontaktbogen</translation>
    </message>
    <message numerus="yes">
        <source>wrote %1 (%2x%3, %n frame(s) of %4 s at fill %5)</source>
        <extracomment>%1 is the sheet&apos;s path, %2x%3 its size in pixels, %n its frames, %4 the seconds simulated, %5 how full the bin was (0 to 1)</extracomment>
        <translation>
            <numerusform>%1 geschrieben (%2x%3, %n Bild aus %4 s bei Füllstand %5)</numerusform>
            <numerusform>%1 geschrieben (%2x%3, %n Bilder aus %4 s bei Füllstand %5)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> and %n frame(s) into %1</source>
        <extracomment>Follows the text &quot;wrote ...&quot;: %n frames, %1 their directory</extracomment>
        <translation>
            <numerusform> und %n Bild nach %1</numerusform>
            <numerusform> und %n Bilder nach %1</numerusform>
        </translation>
    </message>
</context>
</TS>
