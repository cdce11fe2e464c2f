<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>DesktopToy</name>
    <message>
        <source>%1: it is not there any more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: it is in the bin already</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: its drive has no trash, and none can be made there (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: it could not be moved (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open the bin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Empty the bin…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Infestation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Alive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Flies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tentacle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ooze</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Density</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Few</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Follows the fill</source>
        <extracomment>Of the density: as many flies as the trash is full</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Threshold</source>
        <extracomment>How full the trash must be before anything shows</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>starts at 1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>starts at 100 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>starts at 1 GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>starts at 5 GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 pixels</source>
        <extracomment>A size of the bin on the screen</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low &amp;power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic (on battery)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>show &amp;welcome at startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>start at &amp;login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About dregwell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to dregwell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Your rubbish bin now lives on the desktop.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The fuller the trash, the livelier the bin: flies gather, ooze creeps over it and, when it is really full, something reaches out of it.&lt;/p&gt;&lt;p&gt;Drag the bin to move it. Drop files or folders on it to move them to the trash; they stay there and can be restored from your file manager until you empty the bin. Double-click to open the trash; right-click for the menu.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show this at startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About dregwell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A rubbish bin on the desktop that comes alive as it fills.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</source>
        <extracomment>%1 is the version; the licence&apos;s name stays as it is</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dregwell</source>
        <extracomment>The title of a message box: the program&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not moved to the trash:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty the bin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The bin is already empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Delete %Ln item(s) (%1) permanently?</source>
        <extracomment>%1 is how much the bin holds, such as 12.3 MB</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>dregwell preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dregwell</name>
    <message>
        <source>no display: DISPLAY is not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set, and this Wayland session offers no XWayland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot open the display %1</source>
        <extracomment>%1 is the X display&apos;s name, such as :0</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A rubbish bin on the desktop that comes alive as the trash fills: flies, a tentacle and ooze.
Drag the bin to move it, drop files on it to trash them, double-click to open the trash,
right-click for the menu. Needs an X11 display (or XWayland).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;dregwell --help&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dregwell_preview</name>
    <message>
        <source>%1 is not set</source>
        <extracomment>%1 is an environment variable&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--window needs a display, and there is none: %1, %2, %3 (run it in a desktop session, or under xvfb-run)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--window cannot open a window: no window system answered (%1, %2, %3)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: %2</source>
        <extracomment>%1 is a file&apos;s path, %2 why</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a device node, not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a FIFO, not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no new file can be made in its directory (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the directory &apos;%1&apos; does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of memory (the limit is %2)</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of disk (the limit is %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this job, with frames of %1x%2 pixels, would need about %3; ask for a smaller --size, fewer --frames or, with --sequence, fewer --seconds or --fps</source>
        <extracomment>%3 is one or both of the texts &quot;... of memory (the limit is ...)&quot; and &quot;... of disk (the limit is ...)&quot;, joined by &quot; and &quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> and </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;dregwell_preview --help&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot allocate a frame of %1x%2 pixels: out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 must be %2, not &apos;%3&apos;</source>
        <extracomment>%1 is an option&apos;s name, %2 what it takes (as the texts after &quot;must be&quot; say it), %3 the value given</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a list of flies, tentacle and ooze, or all or none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a position x,y in frame pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--output must name a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an image file ending in one of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draws dregwell&apos;s overlay around a bin icon: the fly swarm, the tentacle and the ooze coating.
By default it simulates a few seconds with fixed seeds and writes a PNG contact sheet of frames.
It refuses a job that would need more than %1 of memory or %2 of disk (it works out both before it
starts), and it writes only regular files: never a device, a FIFO, a directory or a read-only file.
Exit status: 0 on success; 2 for a bad option or a job beyond those limits; 1 when an image cannot be
written or allocated, or when --window finds no display.</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How full the bin is, from 0 to 1 (default 1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Side of the bin icon in pixels (default 96).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconds to simulate (default 4).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frames per second (default 30).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seed of the fly swarm (default 12345).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What to show: a comma-separated list of flies, tentacle and ooze, or all (default) or none.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pointer position in frame pixels (default: no pointer).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x,y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frames on the contact sheet (default 8).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Columns of the contact sheet (default 4).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact sheet to write (default preview.png in the current directory); its suffix chooses the format (png, jpg, bmp, ...; PNG without a suffix).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Also write every frame as frame-0001.png, ... into this directory, made if missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the overlay live in a window instead of writing images.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a number from 0 to 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a number above 0 and at most %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a whole number from 0 to 4294967295</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--sequence must name a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>frame %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--output and --sequence name the same path &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--output &apos;%1&apos; would replace a frame of --sequence &apos;%2&apos;; choose another name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write frames into &apos;%1&apos;: it is not a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot allocate %1 of %2x%3 pixels (%4): out of memory</source>
        <extracomment>%1 is &quot;a frame&quot; or &quot;the contact sheet&quot;, %4 an amount such as 2.0 GiB</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot create the directory &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the contact sheet</source>
        <translation type="unfinished"></translation>
    </message>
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
