<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>DesktopToy</name>
    <message>
        <source>%1: it is not there any more</source>
        <translation>%1: ya no está ahí</translation>
    </message>
    <message>
        <source>%1: it is in the bin already</source>
        <translation>%1: ya está en la papelera</translation>
    </message>
    <message>
        <source>%1: its drive has no trash, and none can be made there (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation>%1: su unidad no tiene papelera, y no se puede crear una allí (%2)</translation>
    </message>
    <message>
        <source>%1: it could not be moved (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation>%1: no se pudo mover (%2)</translation>
    </message>
    <message>
        <source>&amp;Open the bin</source>
        <translation>&amp;Abrir el cubo</translation>
    </message>
    <message>
        <source>&amp;Empty the bin…</source>
        <translation>&amp;Vaciar el cubo…</translation>
    </message>
    <message>
        <source>&amp;Infestation</source>
        <translation>&amp;Plaga</translation>
    </message>
    <message>
        <source>&amp;Alive</source>
        <translation>&amp;Con vida</translation>
    </message>
    <message>
        <source>&amp;Flies</source>
        <translation>&amp;Moscas</translation>
    </message>
    <message>
        <source>&amp;Tentacle</source>
        <translation>&amp;Tentáculo</translation>
    </message>
    <message>
        <source>&amp;Ooze</source>
        <translation>&amp;Baba</translation>
    </message>
    <message>
        <source>&amp;Density</source>
        <translation>&amp;Densidad</translation>
    </message>
    <message>
        <source>Few</source>
        <translation>Unas pocas</translation>
    </message>
    <message>
        <source>Lots</source>
        <translation>Muchas</translation>
    </message>
    <message>
        <source>Too many</source>
        <translation>Demasiadas</translation>
    </message>
    <message>
        <source>Follows the fill</source>
        <extracomment>Of the density: as many flies as the trash is full</extracomment>
        <translation>Según el llenado</translation>
    </message>
    <message>
        <source>&amp;Threshold</source>
        <extracomment>How full the trash must be before anything shows</extracomment>
        <translation>&amp;Umbral</translation>
    </message>
    <message>
        <source>%1 pixels</source>
        <extracomment>A size of the bin on the screen</extracomment>
        <translation>%1 píxeles</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>&amp;Tamaño</translation>
    </message>
    <message>
        <source>Low &amp;power</source>
        <translation>Ahorro de &amp;energía</translation>
    </message>
    <message>
        <source>Automatic (on battery)</source>
        <translation>Automático (con batería)</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Activado</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <source>&amp;About dregwell</source>
        <translation>Ace&amp;rca de dregwell</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Welcome to dregwell</source>
        <translation>Bienvenido a dregwell</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Your rubbish bin now lives on the desktop.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The fuller the trash, the livelier the bin: flies gather, ooze creeps over it and, when it is really full, something reaches out of it.&lt;/p&gt;&lt;p&gt;Drag the bin to move it. Drop files or folders on it to move them to the trash; they stay there and can be restored from your file manager until you empty the bin. Double-click to open the trash; right-click for the menu.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Tu cubo de basura vive ahora en el escritorio.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Cuanto más llena la papelera, más vivo el cubo: se juntan las moscas, la baba lo va cubriendo y, cuando está lleno de verdad, algo asoma de dentro y tantea.&lt;/p&gt;&lt;p&gt;Arrastra el cubo para moverlo. Suelta archivos o carpetas sobre él para mandarlos a la papelera; se quedan allí y puedes restaurarlos desde tu gestor de archivos hasta que vacíes el cubo. Doble clic para abrir la papelera; clic derecho para el menú.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Show this at startup</source>
        <translation>Mostrar esto al iniciar</translation>
    </message>
    <message>
        <source>About dregwell</source>
        <translation>Acerca de dregwell</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A rubbish bin on the desktop that comes alive as it fills.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</source>
        <extracomment>%1 is the version; the licence&apos;s name stays as it is</extracomment>
        <translation>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Un cubo de basura en el escritorio que cobra vida a medida que se llena.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</translation>
    </message>
    <message>
        <source>dregwell</source>
        <extracomment>The program&apos;s name, as a title</extracomment>
        <translation>dregwell</translation>
    </message>
    <message>
        <source>Not moved to the trash:
%1</source>
        <translation>No se movió a la papelera:
%1</translation>
    </message>
    <message>
        <source>Empty the bin</source>
        <translation>Vaciar el cubo</translation>
    </message>
    <message>
        <source>The bin is already empty.</source>
        <translation>El cubo ya está vacío.</translation>
    </message>
    <message numerus="yes">
        <source>Delete %Ln item(s) (%1) permanently?</source>
        <extracomment>%1 is how much the bin holds, such as 12.3 MB</extracomment>
        <translation>
            <numerusform>¿Borrar para siempre %Ln elemento (%1)?</numerusform>
            <numerusform>¿Borrar para siempre %Ln elementos (%1)?</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Borrar</translation>
    </message>
    <message>
        <source>Starts at 1 MB</source>
        <translation>Desde 1 MB</translation>
    </message>
    <message>
        <source>Starts at 100 MB</source>
        <translation>Desde 100 MB</translation>
    </message>
    <message>
        <source>Starts at 1 GB</source>
        <translation>Desde 1 GB</translation>
    </message>
    <message>
        <source>Starts at 5 GB</source>
        <translation>Desde 5 GB</translation>
    </message>
    <message>
        <source>Show &amp;welcome at startup</source>
        <translation>Mostrar la &amp;bienvenida al iniciar</translation>
    </message>
    <message>
        <source>Start at &amp;login</source>
        <translation>&amp;Iniciar al entrar en la sesión</translation>
    </message>
    <message>
        <source>Open the bin</source>
        <translation>Abrir el cubo</translation>
    </message>
    <message>
        <source>There is no file manager here to open the bin.</source>
        <translation>Aquí no hay ningún gestor de archivos que abra el cubo.</translation>
    </message>
    <message>
        <source>The files in the bin are in this folder:
%1</source>
        <translation>Los archivos del cubo están en esta carpeta:
%1</translation>
    </message>
    <message>
        <source>A&amp;nimation</source>
        <translation>A&amp;nimación</translation>
    </message>
    <message>
        <source>Follow the &amp;desktop</source>
        <translation>Seguir al &amp;escritorio</translation>
    </message>
    <message>
        <source>&amp;On</source>
        <translation>&amp;Activada</translation>
    </message>
    <message>
        <source>O&amp;ff</source>
        <translation>&amp;Desactivada</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>dregwell preview</source>
        <translation>Vista previa de dregwell</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Llenado</translation>
    </message>
</context>
<context>
    <name>dregwell</name>
    <message>
        <source>no display: DISPLAY is not set</source>
        <translation>no hay pantalla: DISPLAY no está definida</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set, and this Wayland session offers no XWayland</source>
        <translation>no hay pantalla X: DISPLAY no está definida, y esta sesión de Wayland no ofrece XWayland</translation>
    </message>
    <message>
        <source>cannot open the display %1</source>
        <extracomment>%1 is the X display&apos;s name, such as :0</extracomment>
        <translation>no se puede abrir la pantalla %1</translation>
    </message>
    <message>
        <source>A rubbish bin on the desktop that comes alive as the trash fills: flies, a tentacle and ooze.
Drag the bin to move it, drop files on it to trash them, double-click to open the trash,
right-click for the menu. Needs an X11 display (or XWayland).</source>
        <translation>Un cubo de basura en el escritorio que cobra vida a medida que se llena la papelera: moscas, un tentáculo y baba.
Arrastra el cubo para moverlo, suelta archivos sobre él para tirarlos, haz doble clic para abrir la papelera
y clic derecho para el menú. Necesita una pantalla X11 (o XWayland).</translation>
    </message>
    <message>
        <source>Try &apos;dregwell --help&apos;.</source>
        <translation>Prueba &apos;dregwell --help&apos;.</translation>
    </message>
</context>
<context>
    <name>dregwell_preview</name>
    <message>
        <source>%1 is not set</source>
        <extracomment>%1 is an environment variable&apos;s name</extracomment>
        <translation>%1 no está definida</translation>
    </message>
    <message>
        <source>--window needs a display, and there is none: %1, %2, %3 (run it in a desktop session, or under xvfb-run)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation>--window necesita una pantalla, y no hay ninguna: %1, %2, %3 (ejecútalo en una sesión de escritorio o bajo xvfb-run)</translation>
    </message>
    <message>
        <source>--window cannot open a window: no window system answered (%1, %2, %3)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation>--window no puede abrir una ventana: ningún sistema de ventanas respondió (%1, %2, %3)</translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: %2</source>
        <extracomment>%1 is a file&apos;s path, %2 why</extracomment>
        <translation>no se puede escribir &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>it is a directory</source>
        <translation>es una carpeta</translation>
    </message>
    <message>
        <source>it is a device node, not a regular file</source>
        <translation>es un dispositivo, no un archivo normal</translation>
    </message>
    <message>
        <source>it is a FIFO, not a regular file</source>
        <translation>es una FIFO, no un archivo normal</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>es un socket, no un archivo normal</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>no new file can be made in its directory (%1)</source>
        <translation>no se puede crear ningún archivo nuevo en su carpeta (%1)</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>el archivo es de solo lectura</translation>
    </message>
    <message>
        <source>the directory &apos;%1&apos; does not exist</source>
        <translation>la carpeta &apos;%1&apos; no existe</translation>
    </message>
    <message>
        <source>%1 of memory (the limit is %2)</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation>%1 de memoria (el límite es %2)</translation>
    </message>
    <message>
        <source>%1 of disk (the limit is %2)</source>
        <translation>%1 de disco (el límite es %2)</translation>
    </message>
    <message>
        <source>this job, with frames of %1x%2 pixels, would need about %3; ask for a smaller --size, fewer --frames or, with --sequence, fewer --seconds or --fps</source>
        <extracomment>%3 is one or both of the texts &quot;... of memory (the limit is ...)&quot; and &quot;... of disk (the limit is ...)&quot;, joined by &quot; and &quot;</extracomment>
        <translation>este trabajo, con imágenes de %1x%2 píxeles, necesitaría unos %3; pide un --size menor, menos --frames o, con --sequence, menos --seconds o --fps</translation>
    </message>
    <message>
        <source> and </source>
        <translation> y </translation>
    </message>
    <message>
        <source>Try &apos;dregwell_preview --help&apos;.</source>
        <translation>Prueba &apos;dregwell_preview --help&apos;.</translation>
    </message>
    <message>
        <source>cannot allocate a frame of %1x%2 pixels: out of memory</source>
        <translation>no se puede reservar una imagen de %1x%2 píxeles: no queda memoria</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>no queda memoria</translation>
    </message>
    <message>
        <source>--%1 must be %2, not &apos;%3&apos;</source>
        <extracomment>%1 is an option&apos;s name, %2 what it takes (as the texts after &quot;must be&quot; say it), %3 the value given</extracomment>
        <translation>--%1 debe ser %2, no &apos;%3&apos;</translation>
    </message>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation>un número entero de %1 a %2</translation>
    </message>
    <message>
        <source>a list of flies, tentacle and ooze, or all or none</source>
        <translation>una lista de flies, tentacle y ooze, o all o none</translation>
    </message>
    <message>
        <source>a position x,y in frame pixels</source>
        <translation>una posición x,y en píxeles de la imagen</translation>
    </message>
    <message>
        <source>--output must name a file</source>
        <translation>--output debe nombrar un archivo</translation>
    </message>
    <message>
        <source>an image file ending in one of %1</source>
        <translation>un archivo de imagen acabado en uno de %1</translation>
    </message>
    <message>
        <source>Draws dregwell&apos;s overlay around a bin icon: the fly swarm, the tentacle and the ooze coating.
By default it simulates a few seconds with fixed seeds and writes a PNG contact sheet of frames.
It refuses a job that would need more than %1 of memory or %2 of disk (it works out both before it
starts), and it writes only regular files: never a device, a FIFO, a directory or a read-only file.
Exit status: 0 on success; 2 for a bad option or a job beyond those limits; 1 when an image cannot be
written or allocated, or when --window finds no display.</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation>Dibuja la plaga de dregwell alrededor de un icono de cubo: el enjambre de moscas, el tentáculo y la baba.
De forma predeterminada simula unos segundos con semillas fijas y escribe una hoja de contactos PNG.
Rechaza un trabajo que necesitaría más de %1 de memoria o %2 de disco (calcula ambos antes de empezar),
y solo escribe archivos normales: nunca un dispositivo, una FIFO, una carpeta ni un archivo de solo lectura.
Estado de salida: 0 si todo va bien; 2 por una opción incorrecta o un trabajo fuera de esos límites; 1 cuando
una imagen no se puede escribir o reservar, o cuando --window no encuentra pantalla.</translation>
    </message>
    <message>
        <source>How full the bin is, from 0 to 1 (default 1).</source>
        <translation>Cuánto está lleno el cubo, de 0 a 1 (predeterminado 1).</translation>
    </message>
    <message>
        <source>level</source>
        <translation>nivel</translation>
    </message>
    <message>
        <source>Side of the bin icon in pixels (default 96).</source>
        <translation>Lado del icono del cubo en píxeles (predeterminado 96).</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>píxeles</translation>
    </message>
    <message>
        <source>Seconds to simulate (default 4).</source>
        <translation>Segundos que simular (predeterminado 4).</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>segundos</translation>
    </message>
    <message>
        <source>Frames per second (default 30).</source>
        <translation>Imágenes por segundo (predeterminado 30).</translation>
    </message>
    <message>
        <source>rate</source>
        <translation>ritmo</translation>
    </message>
    <message>
        <source>Seed of the fly swarm (default 12345).</source>
        <translation>Semilla del enjambre de moscas (predeterminado 12345).</translation>
    </message>
    <message>
        <source>number</source>
        <translation>número</translation>
    </message>
    <message>
        <source>What to show: a comma-separated list of flies, tentacle and ooze, or all (default) or none.</source>
        <translation>Qué mostrar: una lista separada por comas de flies, tentacle y ooze, o all (predeterminado) o none.</translation>
    </message>
    <message>
        <source>list</source>
        <translation>lista</translation>
    </message>
    <message>
        <source>Pointer position in frame pixels (default: no pointer).</source>
        <translation>Posición del puntero en píxeles de la imagen (predeterminado: sin puntero).</translation>
    </message>
    <message>
        <source>x,y</source>
        <translation>x,y</translation>
    </message>
    <message>
        <source>Frames on the contact sheet (default 8).</source>
        <translation>Imágenes en la hoja de contactos (predeterminado 8).</translation>
    </message>
    <message>
        <source>count</source>
        <translation>cantidad</translation>
    </message>
    <message>
        <source>Columns of the contact sheet (default 4).</source>
        <translation>Columnas de la hoja de contactos (predeterminado 4).</translation>
    </message>
    <message>
        <source>Contact sheet to write (default preview.png in the current directory); its suffix chooses the format (png, jpg, bmp, ...; PNG without a suffix).</source>
        <translation>Hoja de contactos que escribir (predeterminado preview.png en la carpeta actual); su sufijo elige el formato (png, jpg, bmp, ...; PNG sin sufijo).</translation>
    </message>
    <message>
        <source>file</source>
        <translation>archivo</translation>
    </message>
    <message>
        <source>Also write every frame as frame-0001.png, ... into this directory, made if missing.</source>
        <translation>Escribe además cada imagen como frame-0001.png, ... en esta carpeta, que se crea si falta.</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>carpeta</translation>
    </message>
    <message>
        <source>Show the overlay live in a window instead of writing images.</source>
        <translation>Muestra la plaga en directo en una ventana en lugar de escribir imágenes.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argumento inesperado &apos;%1&apos;</translation>
    </message>
    <message>
        <source>a number from 0 to 1</source>
        <translation>un número de 0 a 1</translation>
    </message>
    <message>
        <source>a number above 0 and at most %1</source>
        <translation>un número mayor que 0 y como mucho %1</translation>
    </message>
    <message>
        <source>a whole number from 0 to 4294967295</source>
        <translation>un número entero de 0 a 4294967295</translation>
    </message>
    <message>
        <source>--sequence must name a directory</source>
        <translation>--sequence debe nombrar una carpeta</translation>
    </message>
    <message>
        <source>frame %1 of %2</source>
        <translation>imagen %1 de %2</translation>
    </message>
    <message>
        <source>--output and --sequence name the same path &apos;%1&apos;</source>
        <translation>--output y --sequence nombran la misma ruta &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--output &apos;%1&apos; would replace a frame of --sequence &apos;%2&apos;; choose another name</source>
        <translation>--output &apos;%1&apos; sustituiría una imagen de --sequence &apos;%2&apos;; elige otro nombre</translation>
    </message>
    <message>
        <source>cannot write frames into &apos;%1&apos;: it is not a directory</source>
        <translation>no se pueden escribir imágenes en &apos;%1&apos;: no es una carpeta</translation>
    </message>
    <message>
        <source>cannot allocate %1 of %2x%3 pixels (%4): out of memory</source>
        <extracomment>%1 is &quot;a frame&quot; or &quot;the contact sheet&quot;, %4 an amount such as 2.0 GiB</extracomment>
        <translation>no se puede reservar %1 de %2x%3 píxeles (%4): no queda memoria</translation>
    </message>
    <message>
        <source>cannot create the directory &apos;%1&apos;</source>
        <translation>no se puede crear la carpeta &apos;%1&apos;</translation>
    </message>
    <message>
        <source>a frame</source>
        <translation>una imagen</translation>
    </message>
    <message>
        <source>the contact sheet</source>
        <translation>la hoja de contactos</translation>
    </message>
    <message numerus="yes">
        <source>wrote %1 (%2x%3, %n frame(s) of %4 s at fill %5)</source>
        <extracomment>%1 is the sheet&apos;s path, %2x%3 its size in pixels, %n its frames, %4 the seconds simulated, %5 how full the bin was (0 to 1)</extracomment>
        <translation>
            <numerusform>escrito %1 (%2x%3, %n imagen de %4 s con llenado %5)</numerusform>
            <numerusform>escrito %1 (%2x%3, %n imágenes de %4 s con llenado %5)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> and %n frame(s) into %1</source>
        <extracomment>Follows the text &quot;wrote ...&quot;: %n frames, %1 their directory</extracomment>
        <translation>
            <numerusform> y %n imagen en %1</numerusform>
            <numerusform> y %n imágenes en %1</numerusform>
        </translation>
    </message>
</context>
</TS>
