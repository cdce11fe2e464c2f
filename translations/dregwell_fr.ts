<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>DesktopToy</name>
    <message>
        <source>%1: it is not there any more</source>
        <translation>%1 : n&apos;est plus là</translation>
    </message>
    <message>
        <source>%1: it is in the bin already</source>
        <translation>%1 : est déjà dans la corbeille</translation>
    </message>
    <message>
        <source>%1: its drive has no trash, and none can be made there (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation>%1 : son disque n&apos;a pas de corbeille, et impossible d&apos;y en créer une (%2)</translation>
    </message>
    <message>
        <source>%1: it could not be moved (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation>%1 : impossible de le déplacer (%2)</translation>
    </message>
    <message>
        <source>&amp;Open the bin</source>
        <translation>&amp;Ouvrir la poubelle</translation>
    </message>
    <message>
        <source>&amp;Empty the bin…</source>
        <translation>&amp;Vider la poubelle…</translation>
    </message>
    <message>
        <source>&amp;Infestation</source>
        <translation>&amp;Infestation</translation>
    </message>
    <message>
        <source>&amp;Alive</source>
        <translation>&amp;En vie</translation>
    </message>
    <message>
        <source>&amp;Flies</source>
        <translation>&amp;Mouches</translation>
    </message>
    <message>
        <source>&amp;Tentacle</source>
        <translation>&amp;Tentacule</translation>
    </message>
    <message>
        <source>&amp;Ooze</source>
        <translation>&amp;Bave</translation>
    </message>
    <message>
        <source>&amp;Density</source>
        <translation>&amp;Densité</translation>
    </message>
    <message>
        <source>Few</source>
        <translation>Quelques-unes</translation>
    </message>
    <message>
        <source>Lots</source>
        <translation>Beaucoup</translation>
    </message>
    <message>
        <source>Too many</source>
        <translation>Bien trop</translation>
    </message>
    <message>
        <source>Follows the fill</source>
        <extracomment>Of the density: as many flies as the trash is full</extracomment>
        <translation>Selon le remplissage</translation>
    </message>
    <message>
        <source>&amp;Threshold</source>
        <extracomment>How full the trash must be before anything shows</extracomment>
        <translation>&amp;Seuil</translation>
    </message>
    <message>
        <source>%1 pixels</source>
        <extracomment>A size of the bin on the screen</extracomment>
        <translation>%1 pixels</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>&amp;Taille</translation>
    </message>
    <message>
        <source>Low &amp;power</source>
        <translation>É&amp;conomie d&apos;énergie</translation>
    </message>
    <message>
        <source>Automatic (on battery)</source>
        <translation>Automatique (sur batterie)</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Activée</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivée</translation>
    </message>
    <message>
        <source>&amp;About dregwell</source>
        <translation>À &amp;propos de dregwell</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Welcome to dregwell</source>
        <translation>Bienvenue dans dregwell</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Your rubbish bin now lives on the desktop.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The fuller the trash, the livelier the bin: flies gather, ooze creeps over it and, when it is really full, something reaches out of it.&lt;/p&gt;&lt;p&gt;Drag the bin to move it. Drop files or folders on it to move them to the trash; they stay there and can be restored from your file manager until you empty the bin. Double-click to open the trash; right-click for the menu.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Votre poubelle vit désormais sur le bureau.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Plus la corbeille est pleine, plus la poubelle s&apos;anime : les mouches s&apos;attroupent, la bave la recouvre peu à peu et, quand elle déborde vraiment, quelque chose en sort pour tâter le terrain.&lt;/p&gt;&lt;p&gt;Faites glisser la poubelle pour la déplacer. Déposez-y des fichiers ou des dossiers pour les mettre à la corbeille ; ils y restent et peuvent être restaurés depuis votre gestionnaire de fichiers tant que vous n&apos;avez pas vidé la poubelle. Double-cliquez pour ouvrir la corbeille, clic droit pour le menu.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Show this at startup</source>
        <translation>Afficher au démarrage</translation>
    </message>
    <message>
        <source>About dregwell</source>
        <translation>À propos de dregwell</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A rubbish bin on the desktop that comes alive as it fills.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</source>
        <extracomment>%1 is the version; the licence&apos;s name stays as it is</extracomment>
        <translation>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Une poubelle sur le bureau qui prend vie à mesure qu&apos;elle se remplit.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</translation>
    </message>
    <message>
        <source>dregwell</source>
        <extracomment>The program&apos;s name, as a title</extracomment>
        <translation>dregwell</translation>
    </message>
    <message>
        <source>Not moved to the trash:
%1</source>
        <translation>Non mis à la corbeille :
%1</translation>
    </message>
    <message>
        <source>Empty the bin</source>
        <translation>Vider la poubelle</translation>
    </message>
    <message>
        <source>The bin is already empty.</source>
        <translation>La poubelle est déjà vide.</translation>
    </message>
    <message numerus="yes">
        <source>Delete %Ln item(s) (%1) permanently?</source>
        <extracomment>%1 is how much the bin holds, such as 12.3 MB</extracomment>
        <translation>
            <numerusform>Supprimer définitivement %Ln élément (%1) ?</numerusform>
            <numerusform>Supprimer définitivement %Ln éléments (%1) ?</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>Starts at 1 MB</source>
        <translation>Dès 1 Mo</translation>
    </message>
    <message>
        <source>Starts at 100 MB</source>
        <translation>Dès 100 Mo</translation>
    </message>
    <message>
        <source>Starts at 1 GB</source>
        <translation>Dès 1 Go</translation>
    </message>
    <message>
        <source>Starts at 5 GB</source>
        <translation>Dès 5 Go</translation>
    </message>
    <message>
        <source>Show &amp;welcome at startup</source>
        <translation>Afficher l&apos;&amp;accueil au démarrage</translation>
    </message>
    <message>
        <source>Start at &amp;login</source>
        <translation>&amp;Lancer à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>Open the bin</source>
        <translation>Ouvrir la poubelle</translation>
    </message>
    <message>
        <source>There is no file manager here to open the bin.</source>
        <translation>Il n&apos;y a ici aucun gestionnaire de fichiers pour ouvrir la poubelle.</translation>
    </message>
    <message>
        <source>The files in the bin are in this folder:
%1</source>
        <translation>Les fichiers de la poubelle sont dans ce dossier :
%1</translation>
    </message>
    <message>
        <source>A&amp;nimation</source>
        <translation>A&amp;nimation</translation>
    </message>
    <message>
        <source>Follow the &amp;desktop</source>
        <translation>Suivre le &amp;bureau</translation>
    </message>
    <message>
        <source>&amp;On</source>
        <translation>&amp;Activée</translation>
    </message>
    <message>
        <source>O&amp;ff</source>
        <translation>&amp;Désactivée</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>dregwell preview</source>
        <translation>Aperçu de dregwell</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Remplissage</translation>
    </message>
</context>
<context>
    <name>dregwell</name>
    <message>
        <source>no display: DISPLAY is not set</source>
        <translation>pas d&apos;affichage : DISPLAY n&apos;est pas défini</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set, and this Wayland session offers no XWayland</source>
        <translation>pas d&apos;affichage X : DISPLAY n&apos;est pas défini, et cette session Wayland n&apos;offre pas XWayland</translation>
    </message>
    <message>
        <source>cannot open the display %1</source>
        <extracomment>%1 is the X display&apos;s name, such as :0</extracomment>
        <translation>impossible d&apos;ouvrir l&apos;affichage %1</translation>
    </message>
    <message>
        <source>A rubbish bin on the desktop that comes alive as the trash fills: flies, a tentacle and ooze.
Drag the bin to move it, drop files on it to trash them, double-click to open the trash,
right-click for the menu. Needs an X11 display (or XWayland).</source>
        <translation>Une poubelle sur le bureau qui prend vie à mesure que la corbeille se remplit : des mouches, un tentacule et de la bave.
Faites glisser la poubelle pour la déplacer, déposez-y des fichiers pour les jeter, double-cliquez pour ouvrir la corbeille,
clic droit pour le menu. Nécessite un affichage X11 (ou XWayland).</translation>
    </message>
    <message>
        <source>Try &apos;dregwell --help&apos;.</source>
        <translation>Essayez &apos;dregwell --help&apos;.</translation>
    </message>
</context>
<context>
    <name>dregwell_preview</name>
    <message>
        <source>%1 is not set</source>
        <extracomment>%1 is an environment variable&apos;s name</extracomment>
        <translation>%1 n&apos;est pas défini</translation>
    </message>
    <message>
        <source>--window needs a display, and there is none: %1, %2, %3 (run it in a desktop session, or under xvfb-run)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation>--window a besoin d&apos;un affichage, et il n&apos;y en a aucun : %1, %2, %3 (lancez-le dans une session de bureau, ou sous xvfb-run)</translation>
    </message>
    <message>
        <source>--window cannot open a window: no window system answered (%1, %2, %3)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation>--window ne peut pas ouvrir de fenêtre : aucun système de fenêtres n&apos;a répondu (%1, %2, %3)</translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: %2</source>
        <extracomment>%1 is a file&apos;s path, %2 why</extracomment>
        <translation>impossible d&apos;écrire &apos;%1&apos; : %2</translation>
    </message>
    <message>
        <source>it is a directory</source>
        <translation>c&apos;est un dossier</translation>
    </message>
    <message>
        <source>it is a device node, not a regular file</source>
        <translation>c&apos;est un périphérique, pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>it is a FIFO, not a regular file</source>
        <translation>c&apos;est une FIFO, pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>c&apos;est un socket, pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>no new file can be made in its directory (%1)</source>
        <translation>impossible de créer un nouveau fichier dans son dossier (%1)</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>le fichier est en lecture seule</translation>
    </message>
    <message>
        <source>the directory &apos;%1&apos; does not exist</source>
        <translation>le dossier &apos;%1&apos; n&apos;existe pas</translation>
    </message>
    <message>
        <source>%1 of memory (the limit is %2)</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation>%1 de mémoire (la limite est de %2)</translation>
    </message>
    <message>
        <source>%1 of disk (the limit is %2)</source>
        <translation>%1 de disque (la limite est de %2)</translation>
    </message>
    <message>
        <source>this job, with frames of %1x%2 pixels, would need about %3; ask for a smaller --size, fewer --frames or, with --sequence, fewer --seconds or --fps</source>
        <extracomment>%3 is one or both of the texts &quot;... of memory (the limit is ...)&quot; and &quot;... of disk (the limit is ...)&quot;, joined by &quot; and &quot;</extracomment>
        <translation>cette tâche, avec des images de %1x%2 pixels, demanderait environ %3 ; demandez une --size plus petite, moins de --frames ou, avec --sequence, moins de --seconds ou de --fps</translation>
    </message>
    <message>
        <source> and </source>
        <translation> et </translation>
    </message>
    <message>
        <source>Try &apos;dregwell_preview --help&apos;.</source>
        <translation>Essayez &apos;dregwell_preview --help&apos;.</translation>
    </message>
    <message>
        <source>cannot allocate a frame of %1x%2 pixels: out of memory</source>
        <translation>impossible d&apos;allouer une image de %1x%2 pixels : mémoire épuisée</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>mémoire épuisée</translation>
    </message>
    <message>
        <source>--%1 must be %2, not &apos;%3&apos;</source>
        <extracomment>%1 is an option&apos;s name, %2 what it takes (as the texts after &quot;must be&quot; say it), %3 the value given</extracomment>
        <translation>--%1 doit être %2, pas &apos;%3&apos;</translation>
    </message>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation>un nombre entier de %1 à %2</translation>
    </message>
    <message>
        <source>a list of flies, tentacle and ooze, or all or none</source>
        <translation>une liste de flies, tentacle et ooze, ou all ou none</translation>
    </message>
    <message>
        <source>a position x,y in frame pixels</source>
        <translation>une position x,y en pixels de l&apos;image</translation>
    </message>
    <message>
        <source>--output must name a file</source>
        <translation>--output doit nommer un fichier</translation>
    </message>
    <message>
        <source>an image file ending in one of %1</source>
        <translation>un fichier image dont le suffixe est l&apos;un de %1</translation>
    </message>
    <message>
        <source>Draws dregwell&apos;s overlay around a bin icon: the fly swarm, the tentacle and the ooze coating.
By default it simulates a few seconds with fixed seeds and writes a PNG contact sheet of frames.
It refuses a job that would need more than %1 of memory or %2 of disk (it works out both before it
starts), and it writes only regular files: never a device, a FIFO, a directory or a read-only file.
Exit status: 0 on success; 2 for a bad option or a job beyond those limits; 1 when an image cannot be
written or allocated, or when --window finds no display.</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation>Dessine l&apos;infestation de dregwell autour d&apos;une icône de poubelle : l&apos;essaim de mouches, le tentacule et la bave.
Par défaut, il simule quelques secondes avec des graines fixes et écrit une planche contact PNG.
Il refuse une tâche qui demanderait plus de %1 de mémoire ou %2 de disque (il calcule les deux avant
de commencer), et n&apos;écrit que des fichiers ordinaires : jamais un périphérique, une FIFO, un dossier ou un
fichier en lecture seule.
Code de sortie : 0 en cas de succès ; 2 pour une option incorrecte ou une tâche au-delà de ces limites ;
1 quand une image ne peut être écrite ou allouée, ou quand --window ne trouve pas d&apos;affichage.</translation>
    </message>
    <message>
        <source>How full the bin is, from 0 to 1 (default 1).</source>
        <translation>Le remplissage de la poubelle, de 0 à 1 (1 par défaut).</translation>
    </message>
    <message>
        <source>level</source>
        <translation>niveau</translation>
    </message>
    <message>
        <source>Side of the bin icon in pixels (default 96).</source>
        <translation>Côté de l&apos;icône de poubelle en pixels (96 par défaut).</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>Seconds to simulate (default 4).</source>
        <translation>Secondes à simuler (4 par défaut).</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>secondes</translation>
    </message>
    <message>
        <source>Frames per second (default 30).</source>
        <translation>Images par seconde (30 par défaut).</translation>
    </message>
    <message>
        <source>rate</source>
        <translation>cadence</translation>
    </message>
    <message>
        <source>Seed of the fly swarm (default 12345).</source>
        <translation>Graine de l&apos;essaim de mouches (12345 par défaut).</translation>
    </message>
    <message>
        <source>number</source>
        <translation>nombre</translation>
    </message>
    <message>
        <source>What to show: a comma-separated list of flies, tentacle and ooze, or all (default) or none.</source>
        <translation>Ce qu&apos;il faut montrer : une liste de flies, tentacle et ooze séparés par des virgules, ou all (par défaut) ou none.</translation>
    </message>
    <message>
        <source>list</source>
        <translation>liste</translation>
    </message>
    <message>
        <source>Pointer position in frame pixels (default: no pointer).</source>
        <translation>Position du pointeur en pixels de l&apos;image (par défaut : pas de pointeur).</translation>
    </message>
    <message>
        <source>x,y</source>
        <translation>x,y</translation>
    </message>
    <message>
        <source>Frames on the contact sheet (default 8).</source>
        <translation>Images sur la planche contact (8 par défaut).</translation>
    </message>
    <message>
        <source>count</source>
        <translation>nombre</translation>
    </message>
    <message>
        <source>Columns of the contact sheet (default 4).</source>
        <translation>Colonnes de la planche contact (4 par défaut).</translation>
    </message>
    <message>
        <source>Contact sheet to write (default preview.png in the current directory); its suffix chooses the format (png, jpg, bmp, ...; PNG without a suffix).</source>
        <translation>Planche contact à écrire (preview.png dans le dossier courant par défaut) ; son suffixe choisit le format (png, jpg, bmp, ... ; PNG sans suffixe).</translation>
    </message>
    <message>
        <source>file</source>
        <translation>fichier</translation>
    </message>
    <message>
        <source>Also write every frame as frame-0001.png, ... into this directory, made if missing.</source>
        <translation>Écrit aussi chaque image sous frame-0001.png, ... dans ce dossier, créé au besoin.</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>dossier</translation>
    </message>
    <message>
        <source>Show the overlay live in a window instead of writing images.</source>
        <translation>Montre l&apos;infestation en direct dans une fenêtre au lieu d&apos;écrire des images.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argument inattendu &apos;%1&apos;</translation>
    </message>
    <message>
        <source>a number from 0 to 1</source>
        <translation>un nombre de 0 à 1</translation>
    </message>
    <message>
        <source>a number above 0 and at most %1</source>
        <translation>un nombre supérieur à 0 et d&apos;au plus %1</translation>
    </message>
    <message>
        <source>a whole number from 0 to 4294967295</source>
        <translation>un nombre entier de 0 à 4294967295</translation>
    </message>
    <message>
        <source>--sequence must name a directory</source>
        <translation>--sequence doit nommer un dossier</translation>
    </message>
    <message>
        <source>frame %1 of %2</source>
        <translation>image %1 sur %2</translation>
    </message>
    <message>
        <source>--output and --sequence name the same path &apos;%1&apos;</source>
        <translation>--output et --sequence désignent le même chemin &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--output &apos;%1&apos; would replace a frame of --sequence &apos;%2&apos;; choose another name</source>
        <translation>--output &apos;%1&apos; remplacerait une image de --sequence &apos;%2&apos; ; choisissez un autre nom</translation>
    </message>
    <message>
        <source>cannot write frames into &apos;%1&apos;: it is not a directory</source>
        <translation>impossible d&apos;écrire les images dans &apos;%1&apos; : ce n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>cannot allocate %1 of %2x%3 pixels (%4): out of memory</source>
        <extracomment>%1 is &quot;a frame&quot; or &quot;the contact sheet&quot;, %4 an amount such as 2.0 GiB</extracomment>
        <translation>impossible d&apos;allouer %1 de %2x%3 pixels (%4) : mémoire épuisée</translation>
    </message>
    <message>
        <source>cannot create the directory &apos;%1&apos;</source>
        <translation>impossible de créer le dossier &apos;%1&apos;</translation>
    </message>
    <message>
        <source>a frame</source>
        <translation>une image</translation>
    </message>
    <message>
        <source>the contact sheet</source>
        <translation>la planche contact</translation>
    </message>
    <message numerus="yes">
        <source>wrote %1 (%2x%3, %n frame(s) of %4 s at fill %5)</source>
        <extracomment>%1 is the sheet&apos;s path, %2x%3 its size in pixels, %n its frames, %4 the seconds simulated, %5 how full the bin was (0 to 1)</extracomment>
        <translation>
            <numerusform>écrit : %1 (%2x%3, %n image sur %4 s, remplissage %5)</numerusform>
            <numerusform>écrit : %1 (%2x%3, %n images sur %4 s, remplissage %5)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> and %n frame(s) into %1</source>
        <extracomment>Follows the text &quot;wrote ...&quot;: %n frames, %1 their directory</extracomment>
        <translation>
            <numerusform> et %n image dans %1</numerusform>
            <numerusform> et %n images dans %1</numerusform>
        </translation>
    </message>
</context>
</TS>
