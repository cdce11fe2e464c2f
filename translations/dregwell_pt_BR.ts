<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>DesktopToy</name>
    <message>
        <source>%1: it is not there any more</source>
        <translation>%1: não está mais lá</translation>
    </message>
    <message>
        <source>%1: it is in the bin already</source>
        <translation>%1: já está na lixeira</translation>
    </message>
    <message>
        <source>%1: its drive has no trash, and none can be made there (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation>%1: a unidade dele não tem lixeira, e não dá para criar uma lá (%2)</translation>
    </message>
    <message>
        <source>%1: it could not be moved (%2)</source>
        <extracomment>%2 is the system&apos;s reason, such as &quot;Permission denied&quot;</extracomment>
        <translation>%1: não foi possível movê-lo (%2)</translation>
    </message>
    <message>
        <source>&amp;Open the bin</source>
        <translation>&amp;Abrir a lata</translation>
    </message>
    <message>
        <source>&amp;Empty the bin…</source>
        <translation>&amp;Esvaziar a lata…</translation>
    </message>
    <message>
        <source>&amp;Infestation</source>
        <translation>&amp;Infestação</translation>
    </message>
    <message>
        <source>&amp;Alive</source>
        <translation>&amp;Viva</translation>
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
        <translation>&amp;Gosma</translation>
    </message>
    <message>
        <source>&amp;Density</source>
        <translation>&amp;Densidade</translation>
    </message>
    <message>
        <source>Few</source>
        <translation>Poucas</translation>
    </message>
    <message>
        <source>Lots</source>
        <translation>Muitas</translation>
    </message>
    <message>
        <source>Too many</source>
        <translation>Demais</translation>
    </message>
    <message>
        <source>Follows the fill</source>
        <extracomment>Of the density: as many flies as the trash is full</extracomment>
        <translation>Conforme o volume</translation>
    </message>
    <message>
        <source>&amp;Threshold</source>
        <extracomment>How full the trash must be before anything shows</extracomment>
        <translation>&amp;Limiar</translation>
    </message>
    <message>
        <source>%1 pixels</source>
        <extracomment>A size of the bin on the screen</extracomment>
        <translation>%1 pixels</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>&amp;Tamanho</translation>
    </message>
    <message>
        <source>Low &amp;power</source>
        <translation>Economia de e&amp;nergia</translation>
    </message>
    <message>
        <source>Automatic (on battery)</source>
        <translation>Automática (na bateria)</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ligada</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desligada</translation>
    </message>
    <message>
        <source>&amp;About dregwell</source>
        <translation>S&amp;obre o dregwell</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>Sai&amp;r</translation>
    </message>
    <message>
        <source>Welcome to dregwell</source>
        <translation>Boas-vindas ao dregwell</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Your rubbish bin now lives on the desktop.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The fuller the trash, the livelier the bin: flies gather, ooze creeps over it and, when it is really full, something reaches out of it.&lt;/p&gt;&lt;p&gt;Drag the bin to move it. Drop files or folders on it to move them to the trash; they stay there and can be restored from your file manager until you empty the bin. Double-click to open the trash; right-click for the menu.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Sua lata de lixo agora mora na área de trabalho.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Quanto mais cheia a lixeira, mais viva a lata: as moscas se juntam, a gosma vai cobrindo tudo e, quando ela está cheia de verdade, alguma coisa sai lá de dentro tateando.&lt;/p&gt;&lt;p&gt;Arraste a lata para mudá-la de lugar. Solte arquivos ou pastas sobre ela para mandá-los para a lixeira; eles ficam lá e podem ser restaurados pelo seu gerenciador de arquivos até você esvaziar a lata. Clique duas vezes para abrir a lixeira; clique com o botão direito para ver o menu.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Show this at startup</source>
        <translation>Mostrar isto ao iniciar</translation>
    </message>
    <message>
        <source>About dregwell</source>
        <translation>Sobre o dregwell</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A rubbish bin on the desktop that comes alive as it fills.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</source>
        <extracomment>%1 is the version; the licence&apos;s name stays as it is</extracomment>
        <translation>&lt;p&gt;&lt;b&gt;dregwell %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Uma lata de lixo na área de trabalho que ganha vida conforme vai enchendo.&lt;/p&gt;&lt;p&gt;GPL-3.0-or-later&lt;/p&gt;</translation>
    </message>
    <message>
        <source>dregwell</source>
        <extracomment>The program&apos;s name, as a title</extracomment>
        <translation>dregwell</translation>
    </message>
    <message>
        <source>Not moved to the trash:
%1</source>
        <translation>Não foram para a lixeira:
%1</translation>
    </message>
    <message>
        <source>Empty the bin</source>
        <translation>Esvaziar a lata</translation>
    </message>
    <message>
        <source>The bin is already empty.</source>
        <translation>A lata já está vazia.</translation>
    </message>
    <message numerus="yes">
        <source>Delete %Ln item(s) (%1) permanently?</source>
        <extracomment>%1 is how much the bin holds, such as 12.3 MB</extracomment>
        <translation>
            <numerusform>Excluir %Ln item (%1) para sempre?</numerusform>
            <numerusform>Excluir %Ln itens (%1) para sempre?</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>E&amp;xcluir</translation>
    </message>
    <message>
        <source>Starts at 1 MB</source>
        <translation>A partir de 1 MB</translation>
    </message>
    <message>
        <source>Starts at 100 MB</source>
        <translation>A partir de 100 MB</translation>
    </message>
    <message>
        <source>Starts at 1 GB</source>
        <translation>A partir de 1 GB</translation>
    </message>
    <message>
        <source>Starts at 5 GB</source>
        <translation>A partir de 5 GB</translation>
    </message>
    <message>
        <source>Show &amp;welcome at startup</source>
        <translation>Mostrar &amp;boas-vindas ao iniciar</translation>
    </message>
    <message>
        <source>Start at &amp;login</source>
        <translation>Iniciar ao entrar na &amp;sessão</translation>
    </message>
    <message>
        <source>Open the bin</source>
        <translation>Abrir a lata</translation>
    </message>
    <message>
        <source>There is no file manager here to open the bin.</source>
        <translation>Não há nenhum gerenciador de arquivos aqui para abrir a lata.</translation>
    </message>
    <message>
        <source>The files in the bin are in this folder:
%1</source>
        <translation>Os arquivos da lata estão nesta pasta:
%1</translation>
    </message>
    <message>
        <source>A&amp;nimation</source>
        <translation>Ani&amp;mação</translation>
    </message>
    <message>
        <source>Follow the &amp;desktop</source>
        <translation>Seguir a área de &amp;trabalho</translation>
    </message>
    <message>
        <source>&amp;On</source>
        <translation>&amp;Ligada</translation>
    </message>
    <message>
        <source>O&amp;ff</source>
        <translation>&amp;Desligada</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>dregwell preview</source>
        <translation>Prévia do dregwell</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Volume</translation>
    </message>
</context>
<context>
    <name>dregwell</name>
    <message>
        <source>no display: DISPLAY is not set</source>
        <translation>sem tela: DISPLAY não está definida</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set, and this Wayland session offers no XWayland</source>
        <translation>sem tela X: DISPLAY não está definida, e esta sessão Wayland não oferece XWayland</translation>
    </message>
    <message>
        <source>cannot open the display %1</source>
        <extracomment>%1 is the X display&apos;s name, such as :0</extracomment>
        <translation>não foi possível abrir a tela %1</translation>
    </message>
    <message>
        <source>A rubbish bin on the desktop that comes alive as the trash fills: flies, a tentacle and ooze.
Drag the bin to move it, drop files on it to trash them, double-click to open the trash,
right-click for the menu. Needs an X11 display (or XWayland).</source>
        <translation>Uma lata de lixo na área de trabalho que ganha vida conforme a lixeira enche: moscas, um tentáculo e gosma.
Arraste a lata para mudá-la de lugar, solte arquivos sobre ela para jogá-los fora, clique duas vezes para abrir
a lixeira e use o botão direito para o menu. Precisa de uma tela X11 (ou XWayland).</translation>
    </message>
    <message>
        <source>Try &apos;dregwell --help&apos;.</source>
        <translation>Tente &apos;dregwell --help&apos;.</translation>
    </message>
</context>
<context>
    <name>dregwell_preview</name>
    <message>
        <source>%1 is not set</source>
        <extracomment>%1 is an environment variable&apos;s name</extracomment>
        <translation>%1 não está definida</translation>
    </message>
    <message>
        <source>--window needs a display, and there is none: %1, %2, %3 (run it in a desktop session, or under xvfb-run)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation>--window precisa de uma tela, e não há nenhuma: %1, %2, %3 (rode-o numa sessão de desktop ou com xvfb-run)</translation>
    </message>
    <message>
        <source>--window cannot open a window: no window system answered (%1, %2, %3)</source>
        <extracomment>%1, %2 and %3 tell the environment variables of the display: &quot;DISPLAY is not set&quot;</extracomment>
        <translation>--window não consegue abrir uma janela: nenhum sistema de janelas respondeu (%1, %2, %3)</translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: %2</source>
        <extracomment>%1 is a file&apos;s path, %2 why</extracomment>
        <translation>não foi possível gravar &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>it is a directory</source>
        <translation>é uma pasta</translation>
    </message>
    <message>
        <source>it is a device node, not a regular file</source>
        <translation>é um dispositivo, não um arquivo comum</translation>
    </message>
    <message>
        <source>it is a FIFO, not a regular file</source>
        <translation>é um FIFO, não um arquivo comum</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>é um socket, não um arquivo comum</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>não é um arquivo comum</translation>
    </message>
    <message>
        <source>no new file can be made in its directory (%1)</source>
        <translation>não dá para criar um arquivo novo na pasta dele (%1)</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>o arquivo é somente leitura</translation>
    </message>
    <message>
        <source>the directory &apos;%1&apos; does not exist</source>
        <translation>a pasta &apos;%1&apos; não existe</translation>
    </message>
    <message>
        <source>%1 of memory (the limit is %2)</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation>%1 de memória (o limite é %2)</translation>
    </message>
    <message>
        <source>%1 of disk (the limit is %2)</source>
        <translation>%1 de disco (o limite é %2)</translation>
    </message>
    <message>
        <source>this job, with frames of %1x%2 pixels, would need about %3; ask for a smaller --size, fewer --frames or, with --sequence, fewer --seconds or --fps</source>
        <extracomment>%3 is one or both of the texts &quot;... of memory (the limit is ...)&quot; and &quot;... of disk (the limit is ...)&quot;, joined by &quot; and &quot;</extracomment>
        <translation>este trabalho, com quadros de %1x%2 pixels, precisaria de cerca de %3; peça um --size menor, menos --frames ou, com --sequence, menos --seconds ou --fps</translation>
    </message>
    <message>
        <source> and </source>
        <translation> e </translation>
    </message>
    <message>
        <source>Try &apos;dregwell_preview --help&apos;.</source>
        <translation>Tente &apos;dregwell_preview --help&apos;.</translation>
    </message>
    <message>
        <source>cannot allocate a frame of %1x%2 pixels: out of memory</source>
        <translation>não foi possível alocar um quadro de %1x%2 pixels: memória esgotada</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>memória esgotada</translation>
    </message>
    <message>
        <source>--%1 must be %2, not &apos;%3&apos;</source>
        <extracomment>%1 is an option&apos;s name, %2 what it takes (as the texts after &quot;must be&quot; say it), %3 the value given</extracomment>
        <translation>--%1 deve ser %2, não &apos;%3&apos;</translation>
    </message>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation>um número inteiro de %1 a %2</translation>
    </message>
    <message>
        <source>a list of flies, tentacle and ooze, or all or none</source>
        <translation>uma lista de flies, tentacle e ooze, ou all ou none</translation>
    </message>
    <message>
        <source>a position x,y in frame pixels</source>
        <translation>uma posição x,y em pixels do quadro</translation>
    </message>
    <message>
        <source>--output must name a file</source>
        <translation>--output deve indicar um arquivo</translation>
    </message>
    <message>
        <source>an image file ending in one of %1</source>
        <translation>um arquivo de imagem terminado em um destes: %1</translation>
    </message>
    <message>
        <source>Draws dregwell&apos;s overlay around a bin icon: the fly swarm, the tentacle and the ooze coating.
By default it simulates a few seconds with fixed seeds and writes a PNG contact sheet of frames.
It refuses a job that would need more than %1 of memory or %2 of disk (it works out both before it
starts), and it writes only regular files: never a device, a FIFO, a directory or a read-only file.
Exit status: 0 on success; 2 for a bad option or a job beyond those limits; 1 when an image cannot be
written or allocated, or when --window finds no display.</source>
        <extracomment>%1 and %2 are amounts such as 2.0 GiB</extracomment>
        <translation>Desenha a infestação do dregwell em volta de um ícone de lata de lixo: o enxame de moscas, o tentáculo e a gosma.
Por padrão, simula alguns segundos com sementes fixas e grava uma folha de contato PNG dos quadros.
Recusa um trabalho que precisaria de mais de %1 de memória ou %2 de disco (calcula os dois antes de começar),
e grava só arquivos comuns: nunca um dispositivo, um FIFO, uma pasta ou um arquivo somente leitura.
Status de saída: 0 em caso de sucesso; 2 para uma opção errada ou um trabalho além desses limites; 1 quando
uma imagem não pode ser gravada ou alocada, ou quando --window não encontra uma tela.</translation>
    </message>
    <message>
        <source>How full the bin is, from 0 to 1 (default 1).</source>
        <translation>O quanto a lata está cheia, de 0 a 1 (padrão 1).</translation>
    </message>
    <message>
        <source>level</source>
        <translation>nível</translation>
    </message>
    <message>
        <source>Side of the bin icon in pixels (default 96).</source>
        <translation>Lado do ícone da lata em pixels (padrão 96).</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>Seconds to simulate (default 4).</source>
        <translation>Segundos a simular (padrão 4).</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>segundos</translation>
    </message>
    <message>
        <source>Frames per second (default 30).</source>
        <translation>Quadros por segundo (padrão 30).</translation>
    </message>
    <message>
        <source>rate</source>
        <translation>taxa</translation>
    </message>
    <message>
        <source>Seed of the fly swarm (default 12345).</source>
        <translation>Semente do enxame de moscas (padrão 12345).</translation>
    </message>
    <message>
        <source>number</source>
        <translation>número</translation>
    </message>
    <message>
        <source>What to show: a comma-separated list of flies, tentacle and ooze, or all (default) or none.</source>
        <translation>O que mostrar: uma lista separada por vírgulas de flies, tentacle e ooze, ou all (padrão) ou none.</translation>
    </message>
    <message>
        <source>list</source>
        <translation>lista</translation>
    </message>
    <message>
        <source>Pointer position in frame pixels (default: no pointer).</source>
        <translation>Posição do ponteiro em pixels do quadro (padrão: sem ponteiro).</translation>
    </message>
    <message>
        <source>x,y</source>
        <translation>x,y</translation>
    </message>
    <message>
        <source>Frames on the contact sheet (default 8).</source>
        <translation>Quadros na folha de contato (padrão 8).</translation>
    </message>
    <message>
        <source>count</source>
        <translation>quantidade</translation>
    </message>
    <message>
        <source>Columns of the contact sheet (default 4).</source>
        <translation>Colunas da folha de contato (padrão 4).</translation>
    </message>
    <message>
        <source>Contact sheet to write (default preview.png in the current directory); its suffix chooses the format (png, jpg, bmp, ...; PNG without a suffix).</source>
        <translation>Folha de contato a gravar (padrão preview.png na pasta atual); o sufixo escolhe o formato (png, jpg, bmp, ...; PNG sem sufixo).</translation>
    </message>
    <message>
        <source>file</source>
        <translation>arquivo</translation>
    </message>
    <message>
        <source>Also write every frame as frame-0001.png, ... into this directory, made if missing.</source>
        <translation>Grava também cada quadro como frame-0001.png, ... nesta pasta, criada se não existir.</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>pasta</translation>
    </message>
    <message>
        <source>Show the overlay live in a window instead of writing images.</source>
        <translation>Mostra a infestação ao vivo numa janela em vez de gravar imagens.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argumento inesperado &apos;%1&apos;</translation>
    </message>
    <message>
        <source>a number from 0 to 1</source>
        <translation>um número de 0 a 1</translation>
    </message>
    <message>
        <source>a number above 0 and at most %1</source>
        <translation>um número acima de 0 e no máximo %1</translation>
    </message>
    <message>
        <source>a whole number from 0 to 4294967295</source>
        <translation>um número inteiro de 0 a 4294967295</translation>
    </message>
    <message>
        <source>--sequence must name a directory</source>
        <translation>--sequence deve indicar uma pasta</translation>
    </message>
    <message>
        <source>frame %1 of %2</source>
        <translation>quadro %1 de %2</translation>
    </message>
    <message>
        <source>--output and --sequence name the same path &apos;%1&apos;</source>
        <translation>--output e --sequence indicam o mesmo caminho &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--output &apos;%1&apos; would replace a frame of --sequence &apos;%2&apos;; choose another name</source>
        <translation>--output &apos;%1&apos; substituiria um quadro de --sequence &apos;%2&apos;; escolha outro nome</translation>
    </message>
    <message>
        <source>cannot write frames into &apos;%1&apos;: it is not a directory</source>
        <translation>não foi possível gravar quadros em &apos;%1&apos;: não é uma pasta</translation>
    </message>
    <message>
        <source>cannot allocate %1 of %2x%3 pixels (%4): out of memory</source>
        <extracomment>%1 is &quot;a frame&quot; or &quot;the contact sheet&quot;, %4 an amount such as 2.0 GiB</extracomment>
        <translation>não foi possível alocar %1 de %2x%3 pixels (%4): memória esgotada</translation>
    </message>
    <message>
        <source>cannot create the directory &apos;%1&apos;</source>
        <translation>não foi possível criar a pasta &apos;%1&apos;</translation>
    </message>
    <message>
        <source>a frame</source>
        <translation>um quadro</translation>
    </message>
    <message>
        <source>the contact sheet</source>
        <translation>a folha de contato</translation>
    </message>
    <message numerus="yes">
        <source>wrote %1 (%2x%3, %n frame(s) of %4 s at fill %5)</source>
        <extracomment>%1 is the sheet&apos;s path, %2x%3 its size in pixels, %n its frames, %4 the seconds simulated, %5 how full the bin was (0 to 1)</extracomment>
        <translation>
            <numerusform>gravado %1 (%2x%3, %n quadro de %4 s com volume %5)</numerusform>
            <numerusform>gravado %1 (%2x%3, %n quadros de %4 s com volume %5)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> and %n frame(s) into %1</source>
        <extracomment>Follows the text &quot;wrote ...&quot;: %n frames, %1 their directory</extracomment>
        <translation>
            <numerusform> e %n quadro em %1</numerusform>
            <numerusform> e %n quadros em %1</numerusform>
        </translation>
    </message>
</context>
</TS>
