<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>DesktopToy</name>
    <message>
        <source>%1: it is not there any more</source>
        <translation>%1: non c&apos;è più</translation>
    </message>
    <message>
        <source>%1: it is in the bin already</source>
        <translation>%1: è già nel cestino</translation>
    </message>
    <message>
        <source>%1: its drive has no trash, and none can be made there (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation>%1: la sua unità non ha un cestino, e lì non se ne può creare uno (%2)</translation>
    </message>
    <message>
        <source>%1: it could not be moved (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation>%1: non è stato possibile spostarlo (%2)</translation>
    </message>
    <message>
        <source>&amp;Open the bin</source>
        <translation>&amp;Apri il bidone</translation>
    </message>
    <message>
        <source>&amp;Empty the bin…</source>
        <translation>&amp;Svuota il bidone…</translation>
    </message>
    <message>
        <source>&amp;Infestation</source>
        <translation>&amp;Infestazione</translation>
    </message>
    <message>
        <source>&amp;Alive</source>
        <translation>&amp;Viva</translation>
    </message>
    <message>
        <source>&amp;Flies</source>
        <translation>&amp;Mosche</translation>
    </message>
    <message>
        <source>&amp;Tentacle</source>
        <translation>&amp;Tentacolo</translation>
    </message>
    <message>
        <source>&amp;Ooze</source>
        <translation>M&amp;elma</translation>
    </message>
    <message>
        <source>&amp;Density</source>
        <translation>&amp;Densità</translation>
    </message>
    <message>
        <source>Few</source>
        <translation>Poche</translation>
    </message>
    <message>
        <source>Lots</source>
        <translation>Tante</translation>
    </message>
    <message>
        <source>Too many</source>
        <translation>Troppe</translation>
    </message>
    <message>
        <source>Follows the fill</source>
        <extracomment>Of the density: as many flies as the trash is full</extracomment>
        <translation>Secondo il riempimento</translation>
    </message>
    <message>
        <source>&amp;Threshold</source>
        <extracomment>How full the trash must be before anything shows</extracomment>
        <translation>Sog&amp;lia</translation>
    </message>
    <message>
        <source>%1 pixels</source>
        <extracomment>A size of the bin on the screen</extracomment>
        <translation>%1 pixel</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>Di&amp;mensione</translation>
    </message>
    <message>
        <source>Low &amp;power</source>
        <translation>&amp;Risparmio energetico</translation>
    </message>
    <message>
        <source>Automatic (on battery)</source>
        <translation>Automatico (a batteria)</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Attivo</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Disattivato</translation>
    </message>
    <message>
        <source>&amp;About dregwell</source>
        <translation>In&amp;formazioni su dregwell</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Esci</translation>
    </message>
    <message>
        <source>Welcome to dregwell</source>
        <translation>Benvenuto in dregwell</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Your rubbish bin now lives on the desktop.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The fuller the trash, the livelier the bin: flies gather, ooze creeps over it and, when it is really full, something reaches out of it.&lt;/p&gt;&lt;p&gt;Drag the bin to move it. Drop files or folders on it to move them to the trash; they stay there and can be restored from your file manager until you empty the bin. Double-click to open the trash; right-click for the menu.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Il tuo bidone della spazzatura ora abita sul desktop.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Più il cestino è pieno, più il bidone si anima: le mosche si radunano, la melma lo ricopre piano piano e, quando è pieno davvero, qualcosa sbuca fuori a tastare in giro.&lt;/p&gt;&lt;p&gt;Trascina il bidone per spostarlo. Lascia cadere file o cartelle sul bidone per metterli nel cestino; restano lì e puoi ripristinarli dal tuo gestore di file finché non svuoti il bidone. Doppio clic per aprire il cestino, clic destro per il menu.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Show this at startup</source>
        <translation>Mostra all&apos;avvio</translation>
    </message>
    <message>
        <source>About dregwell</source>
        <translation>Informazioni su dregwell</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A rubbish bin on the desktop that comes alive as it fills.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</source>
        <extracomment>%1 is the version; the licence&apos;s name stays as it is</extracomment>
        <translation>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Un bidone della spazzatura sul desktop che prende vita man mano che si riempie.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</translation>
    </message>
    <message>
        <source>dregwell</source>
        <extracomment>The program&apos;s name, as a title</extracomment>
        <translation>dregwell</translation>
    </message>
    <message>
        <source>Not moved to the trash:
%1</source>
        <translation>Non spostati nel cestino:
%1</translation>
    </message>
    <message>
        <source>Empty the bin</source>
        <translation>Svuota il bidone</translation>
    </message>
    <message>
        <source>The bin is already empty.</source>
        <translation>Il bidone è già vuoto.</translation>
    </message>
    <message numerus="yes">
        <source>Delete %Ln item(s) (%1) permanently?</source>
        <extracomment>%1 is how much the bin holds, such as 12.3 MB</extracomment>
        <translation>
            <numerusform>Eliminare per sempre %Ln elemento (%1)?</numerusform>
            <numerusform>Eliminare per sempre %Ln elementi (%1)?</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Elimina</translation>
    </message>
    <message>
        <source>Starts at 1 MB</source>
        <translation>Da 1 MB</translation>
    </message>
    <message>
        <source>Starts at 100 MB</source>
        <translation>Da 100 MB</translation>
    </message>
    <message>
        <source>Starts at 1 GB</source>
        <translation>Da 1 GB</translation>
    </message>
    <message>
        <source>Starts at 5 GB</source>
        <translation>Da 5 GB</translation>
    </message>
    <message>
        <source>Show &amp;welcome at startup</source>
        <translation>Mostra il &amp;benvenuto all&apos;avvio</translation>
    </message>
    <message>
        <source>Start at &amp;login</source>
        <translation>Avvia all&apos;a&amp;ccesso</translation>
    </message>
    <message>
        <source>Open the bin</source>
        <translation>Apri il bidone</translation>
    </message>
    <message>
        <source>There is no file manager here to open the bin.</source>
        <translation>Qui non c&apos;è nessun gestore di file che apra il bidone.</translation>
    </message>
    <message>
        <source>The files in the bin are in this folder:
%1</source>
        <translation>I file del bidone sono in questa cartella:
%1</translation>
    </message>
    <message>
        <source>A&amp;nimation</source>
        <translation>A&amp;nimazione</translation>
    </message>
    <message>
        <source>Follow the &amp;desktop</source>
        <translation>Segui il &amp;desktop</translation>
    </message>
    <message>
        <source>&amp;On</source>
        <translation>&amp;Attiva</translation>
    </message>
    <message>
        <source>O&amp;ff</source>
        <translation>&amp;Spenta</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>dregwell preview</source>
        <translation>Anteprima di dregwell</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Riempimento</translation>
    </message>
</context>
<context>
    <name>dregwell</name>
    <message>
        <source>no display: DISPLAY is not set</source>
        <translation>nessuno schermo: DISPLAY non è impostata</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set, and this Wayland session offers no XWayland</source>
        <translation>nessuno schermo X: DISPLAY non è impostata, e questa sessione Wayland non offre XWayland</translation>
    </message>
    <message>
        <source>cannot open the display %1</source>
        <extracomment>%1 is the X display&apos;s name, such as :0</extracomment>
        <translation>impossibile aprire lo schermo %1</translation>
    </message>
    <message>
        <source>A rubbish bin on the desktop that comes alive as the trash fills: flies, a tentacle and ooze.
Drag the bin to move it, drop files on it to trash them, double-click to open the trash,
right-click for the menu. Needs an X11 display (or XWayland).</source>
        <translation>Un bidone della spazzatura sul desktop che prende vita man mano che il cestino si riempie: mosche, un tentacolo e melma.
Trascina il bidone per spostarlo, lascia cadere file sul bidone per buttarli, doppio clic per aprire il cestino,
clic destro per il menu. Richiede uno schermo X11 (o XWayland).</translation>
    </message>
    <message>
        <source>Try &apos;dregwell --help&apos;.</source>
        <translation>Prova &apos;dregwell --help&apos;.</translation>
    </message>
</context>
<context>
    <name>dregwell_preview</name>
    <message>
        <source>%1 is not set</source>
        <extracomment>%1 is an environment variable&apos;s name</extracomment>
        <translation>%1 non è impostata</translation>
    </message>
    <message>
        <source>--window needs a display, and there is none: %1, %2, %3 (run it in a desktop session, or under xvfb-run)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation>--window ha bisogno di uno schermo, e non ce n&apos;è nessuno: %1, %2, %3 (avvialo in una sessione desktop o con xvfb-run)</translation>
    </message>
    <message>
        <source>--window cannot open a window: no window system answered (%1, %2, %3)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation>--window non riesce ad aprire una finestra: nessun sistema a finestre ha risposto (%1, %2, %3)</translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: %2</source>
        <extracomment>%1 is a file&apos;s path, %2 why</extracomment>
        <translation>impossibile scrivere &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>it is a directory</source>
        <translation>è una cartella</translation>
    </message>
    <message>
        <source>it is a device node, not a regular file</source>
        <translation>è un dispositivo, non un file normale</translation>
    </message>
    <message>
        <source>it is a FIFO, not a regular file</source>
        <translation>è una FIFO, non un file normale</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>è un socket, non un file normale</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>non è un file normale</translation>
    </message>
    <message>
        <source>no new file can be made in its directory (%1)</source>
        <translation>nella sua cartella non si può creare un nuovo file (%1)</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>il file è di sola lettura</translation>
    </message>
    <message>
        <source>the directory &apos;%1&apos; does not exist</source>
        <translation>la cartella &apos;%1&apos; non esiste</translation>
    </message>
    <message>
        <source>%1 of memory (the limit is %2)</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation>%1 di memoria (il limite è %2)</translation>
    </message>
    <message>
        <source>%1 of disk (the limit is %2)</source>
        <translation>%1 di disco (il limite è %2)</translation>
    </message>
    <message>
        <source>this job, with frames of %1x%2 pixels, would need about %3; ask for a smaller --size, fewer --frames or, with --sequence, fewer --seconds or --fps</source>
        <extracomment>%3 is one or both of the texts &quot;... of memory (the limit is ...)&quot; and &quot;... of disk (the limit is ...)&quot;, joined by &quot; and &quot;</extracomment>
        <translation>questo lavoro, con fotogrammi di %1x%2 pixel, richiederebbe circa %3; chiedi una --size più piccola, meno --frames o, con --sequence, meno --seconds o --fps</translation>
    </message>
    <message>
        <source> and </source>
        <translation> e </translation>
    </message>
    <message>
        <source>Try &apos;dregwell_preview --help&apos;.</source>
        <translation>Prova &apos;dregwell_preview --help&apos;.</translation>
    </message>
    <message>
        <source>cannot allocate a frame of %1x%2 pixels: out of memory</source>
        <translation>impossibile allocare un fotogramma di %1x%2 pixel: memoria esaurita</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>memoria esaurita</translation>
    </message>
    <message>
        <source>--%1 must be %2, not &apos;%3&apos;</source>
        <extracomment>%1 is an option&apos;s name, %2 what it takes (as the texts after &quot;must be&quot; say it), %3 the value given</extracomment>
        <translation>--%1 deve essere %2, non &apos;%3&apos;</translation>
    </message>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation>un numero intero da %1 a %2</translation>
    </message>
    <message>
        <source>a list of flies, tentacle and ooze, or all or none</source>
        <translation>un elenco di flies, tentacle e ooze, oppure all o none</translation>
    </message>
    <message>
        <source>a position x,y in frame pixels</source>
        <translation>una posizione x,y in pixel del fotogramma</translation>
    </message>
    <message>
        <source>--output must name a file</source>
        <translation>--output deve indicare un file</translation>
    </message>
    <message>
        <source>an image file ending in one of %1</source>
        <translation>un file immagine che termina con uno tra %1</translation>
    </message>
    <message>
        <source>Draws dregwell&apos;s overlay around a bin icon: the fly swarm, the tentacle and the ooze coating.
By default it simulates a few seconds with fixed seeds and writes a PNG contact sheet of frames.
It refuses a job that would need more than %1 of memory or %2 of disk (it works out both before it
starts), and it writes only regular files: never a device, a FIFO, a directory or a read-only file.
Exit status: 0 on success; 2 for a bad option or a job beyond those limits; 1 when an image cannot be
written or allocated, or when --window finds no display.</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation>Disegna l&apos;infestazione di dregwell attorno a un&apos;icona di bidone: lo sciame di mosche, il tentacolo e la melma.
Normalmente simula qualche secondo con semi fissi e scrive un provino PNG dei fotogrammi.
Rifiuta un lavoro che richiederebbe più di %1 di memoria o %2 di disco (li calcola entrambi prima di
iniziare), e scrive solo file normali: mai un dispositivo, una FIFO, una cartella o un file di sola lettura.
Stato di uscita: 0 se tutto va bene; 2 per un&apos;opzione errata o un lavoro oltre quei limiti; 1 quando
un&apos;immagine non si può scrivere o allocare, o quando --window non trova uno schermo.</translation>
    </message>
    <message>
        <source>How full the bin is, from 0 to 1 (default 1).</source>
        <translation>Quanto è pieno il bidone, da 0 a 1 (predefinito 1).</translation>
    </message>
    <message>
        <source>level</source>
        <translation>livello</translation>
    </message>
    <message>
        <source>Side of the bin icon in pixels (default 96).</source>
        <translation>Lato dell&apos;icona del bidone in pixel (predefinito 96).</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>pixel</translation>
    </message>
    <message>
        <source>Seconds to simulate (default 4).</source>
        <translation>Secondi da simulare (predefinito 4).</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>secondi</translation>
    </message>
    <message>
        <source>Frames per second (default 30).</source>
        <translation>Fotogrammi al secondo (predefinito 30).</translation>
    </message>
    <message>
        <source>rate</source>
        <translation>frequenza</translation>
    </message>
    <message>
        <source>Seed of the fly swarm (default 12345).</source>
        <translation>Seme dello sciame di mosche (predefinito 12345).</translation>
    </message>
    <message>
        <source>number</source>
        <translation>numero</translation>
    </message>
    <message>
        <source>What to show: a comma-separated list of flies, tentacle and ooze, or all (default) or none.</source>
        <translation>Cosa mostrare: un elenco separato da virgole di flies, tentacle e ooze, oppure all (predefinito) o none.</translation>
    </message>
    <message>
        <source>list</source>
        <translation>elenco</translation>
    </message>
    <message>
        <source>Pointer position in frame pixels (default: no pointer).</source>
        <translation>Posizione del puntatore in pixel del fotogramma (predefinito: nessun puntatore).</translation>
    </message>
    <message>
        <source>x,y</source>
        <translation>x,y</translation>
    </message>
    <message>
        <source>Frames on the contact sheet (default 8).</source>
        <translation>Fotogrammi nel provino (predefinito 8).</translation>
    </message>
    <message>
        <source>count</source>
        <translation>quantità</translation>
    </message>
    <message>
        <source>Columns of the contact sheet (default 4).</source>
        <translation>Colonne del provino (predefinito 4).</translation>
    </message>
    <message>
        <source>Contact sheet to write (default preview.png in the current directory); its suffix chooses the format (png, jpg, bmp, ...; PNG without a suffix).</source>
        <translation>Provino da scrivere (predefinito preview.png nella cartella corrente); il suffisso sceglie il formato (png, jpg, bmp, ...; PNG senza suffisso).</translation>
    </message>
    <message>
        <source>file</source>
        <translation>file</translation>
    </message>
    <message>
        <source>Also write every frame as frame-0001.png, ... into this directory, made if missing.</source>
        <translation>Scrive anche ogni fotogramma come frame-0001.png, ... in questa cartella, creata se manca.</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>cartella</translation>
    </message>
    <message>
        <source>Show the overlay live in a window instead of writing images.</source>
        <translation>Mostra l&apos;infestazione dal vivo in una finestra invece di scrivere immagini.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argomento inatteso &apos;%1&apos;</translation>
    </message>
    <message>
        <source>a number from 0 to 1</source>
        <translation>un numero da 0 a 1</translation>
    </message>
    <message>
        <source>a number above 0 and at most %1</source>
        <translation>un numero maggiore di 0 e al massimo %1</translation>
    </message>
    <message>
        <source>a whole number from 0 to 4294967295</source>
        <translation>un numero intero da 0 a 4294967295</translation>
    </message>
    <message>
        <source>--sequence must name a directory</source>
        <translation>--sequence deve indicare una cartella</translation>
    </message>
    <message>
        <source>frame %1 of %2</source>
        <translation>fotogramma %1 di %2</translation>
    </message>
    <message>
        <source>--output and --sequence name the same path &apos;%1&apos;</source>
        <translation>--output e --sequence indicano lo stesso percorso &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--output &apos;%1&apos; would replace a frame of --sequence &apos;%2&apos;; choose another name</source>
        <translation>--output &apos;%1&apos; sostituirebbe un fotogramma di --sequence &apos;%2&apos;; scegli un altro nome</translation>
    </message>
    <message>
        <source>cannot write frames into &apos;%1&apos;: it is not a directory</source>
        <translation>impossibile scrivere i fotogrammi in &apos;%1&apos;: non è una cartella</translation>
    </message>
    <message>
        <source>cannot allocate %1 of %2x%3 pixels (%4): out of memory</source>
        <extracomment>%1 is &quot;a frame&quot; or &quot;the contact sheet&quot;, %4 an amount such as 2.0 GiB</extracomment>
        <translation>impossibile allocare %1 di %2x%3 pixel (%4): memoria esaurita</translation>
    </message>
    <message>
        <source>cannot create the directory &apos;%1&apos;</source>
        <translation>impossibile creare la cartella &apos;%1&apos;</translation>
    </message>
    <message>
        <source>a frame</source>
        <translation>un fotogramma</translation>
    </message>
    <message>
        <source>the contact sheet</source>
        <translation>il provino</translation>
    </message>
    <message numerus="yes">
        <source>wrote %1 (%2x%3, %n frame(s) of %4 s at fill %5)</source>
        <extracomment>%1 is the sheet&apos;s path, %2x%3 its size in pixels, %n its frames, %4 the seconds simulated, %5 how full the bin was (0 to 1)</extracomment>
        <translation>
            <numerusform>scritto %1 (%2x%3, %n fotogramma di %4 s con riempimento %5)</numerusform>
            <numerusform>scritto %1 (%2x%3, %n fotogrammi di %4 s con riempimento %5)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> and %n frame(s) into %1</source>
        <extracomment>Follows the text &quot;wrote ...&quot;: %n frames, %1 their directory</extracomment>
        <translation>
            <numerusform> e %n fotogramma in %1</numerusform>
            <numerusform> e %n fotogrammi in %1</numerusform>
        </translation>
    </message>
</context>
</TS>
