<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>kotoriba-tool</name>
    <message>
        <source>%1 の値が正しくありません: %2</source>
        <translation>bad value for %1: %2</translation>
    </message>
    <message>
        <source>不明な MIDI 出力です: %1</source>
        <translation>unknown MIDI output: %1</translation>
    </message>
    <message>
        <source>%1 が正しくありません: %2</source>
        <translation>bad %1: %2</translation>
    </message>
    <message>
        <source>コマンド:</source>
        <translation>commands:</translation>
    </message>
    <message>
        <source>%1 を開けません</source>
        <translation>cannot open %1</translation>
    </message>
    <message>
        <source>フォルダ %1 がありません</source>
        <translation>no folder %1</translation>
    </message>
    <message>
        <source>%1 に書き込めません</source>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>--part %1: このファイルのパートは %2 個です</source>
        <translation>--part %1: the file has %2 part(s)</translation>
    </message>
    <message>
        <source>予期しない失敗です</source>
        <translation>unexpected failure</translation>
    </message>
    <message>
        <source>--server には http:// か https:// で始まるアドレスを指定してください: %1</source>
        <translation>--server must be an http:// or https:// address: %1</translation>
    </message>
    <message>
        <source>ループが曲の外にあります</source>
        <translation>the loop lies outside the song</translation>
    </message>
    <message>
        <source>使い方:</source>
        <translation>usage:</translation>
    </message>
    <message>
        <source>(説明は kotoriba-tool --help にあります)</source>
        <translation>(kotoriba-tool --help explains them)</translation>
    </message>
    <message>
        <source>%1 の値が正しくありません（%2〜%3）: %4</source>
        <translation>bad value for %1 (%2 to %3): %4</translation>
    </message>
    <message>
        <source>OUT は .bmp、.png、.svg、.pdf のどれかで終わる名前にしてください: %1</source>
        <translation>OUT must end in .bmp, .png, .svg or .pdf: %1</translation>
    </message>
    <message>
        <source>--legend と --paper には .pdf の OUT が要ります: %1</source>
        <translation>--legend and --paper need a .pdf OUT: %1</translation>
    </message>
    <message>
        <source>--dpi には .bmp か .png の OUT が要ります: %1</source>
        <translation>--dpi needs a .bmp or .png OUT: %1</translation>
    </message>
    <message>
        <source>%1 は録音として読めません: %2</source>
        <translation>cannot read %1 as a recording: %2</translation>
    </message>
    <message>
        <source>結果を標準出力に書き込めません: %1</source>
        <translation>cannot write the result to stdout: %1</translation>
    </message>
    <message>
        <source>%1 は MIDI ファイルとして読める大きさ (%2 バイト) を超えています</source>
        <translation>%1 is too large to be read as a MIDI file (more than %2 bytes)</translation>
    </message>
    <message>
        <source>%1 を起動できません: %2</source>
        <translation>cannot start %1: %2</translation>
    </message>
    <message>
        <source>      バージョンを表示します</source>
        <translation>      prints the version</translation>
    </message>
    <message>
        <source>      曲ファイルを JSON で: 小節、升目、歌詞、文字列。--download は FILE を
      曲のサーバーが送る曲の形として読みます</source>
        <translation>      a song file as JSON: its measures, cells, lyrics and texts; --download
      reads FILE as a song image the song server sends</translation>
    </message>
    <message>
        <source>      曲を MIDI ファイルにします (再生ボタンと同じ作り方)。General MIDI の
      音色 P (0-127、既定 77 の尺八)、速さ T (1 分間の拍の数、既定は曲の速さ)</source>
        <translation>      a song rendered to a MIDI file as the play button renders it, with
      General MIDI program P (0-127, default 77, the shakuhachi) at tempo T
      (beats a minute, default the song&apos;s)</translation>
    </message>
    <message>
        <source>      曲ファイルか MIDI ファイルをその速さで演奏し、プレーヤーの知らせを表示
      します (--program と --tempo は render と同じ)。--count-in は先に 1 小節
      クリックを鳴らし、--loop は小節 FIRST から LAST (1 から) をくり返します。
      くり返しごとに速さの START % から STEP % ずつ上げます (--ladder)。
      --import は MIDI ファイルの旋律をインポートと同じに作って鳴らし、
      --accompaniment はほかのチャンネルも、--mute-melody はそれだけを鳴らします</source>
        <translation>      plays a song file or a MIDI file in real time and prints what the
      player reported (--program and --tempo as for render); --count-in clicks one measure first, --loop plays
      measures FIRST to LAST (from 1) again and again, each repeat START
      percent of the tempo plus STEP more (--ladder); --import plays a MIDI
      file&apos;s melody as the import makes it, --accompaniment with its other
      channels, --mute-melody those alone</translation>
    </message>
    <message>
        <source>      MIDI ファイルのイベントを絶対ティックつきで</source>
        <translation>      a MIDI file&apos;s events with their absolute ticks</translation>
    </message>
    <message>
        <source>      MIDI ファイルを読んで、フォーマット 0 で書き直します</source>
        <translation>      reads a MIDI file and writes it again as format 0</translation>
    </message>
    <message>
        <source>      MIDI ファイルか MusicXML の楽譜を、インポートのダイアログと同じに
      取り込みます。--channel N はチャンネル N (1-16) から、--part N は楽譜の
      パート N (1 から) から旋律を取ります</source>
        <translation>      a MIDI file or a MusicXML score imported as the import dialog does;
      --channel N takes the melody from channel N (1-16), --part N from
      part N (from 1) of the score</translation>
    </message>
    <message>
        <source>      楽譜全体を画像 (.bmp、.png は --dpi N で。96 で升目の 1 画素が 1 画素、
      48 から 1200)、ベクターの SVG (.svg)、印刷のページ (.pdf、ベクターと文字、
      題と頁番号つき、ロケールの用紙か --paper a4|letter) にします。--legend は
      PDF の最後に全部の音の運指を付けます</source>
        <translation>      the whole score as a picture (.bmp, .png at --dpi N, 96 a pixel a
      cell pixel, 48 to 1200), an SVG of vectors (.svg) or printed pages
      (.pdf, vectors and text, title block and page numbers, on the paper of
      the locale or --paper a4|letter); --legend ends a PDF with the
      fingering of every note</translation>
    </message>
    <message>
        <source>      曲のサーバーの曲リスト。--search WORD はその言葉で見つかる曲だけを</source>
        <translation>      the song server&apos;s list; --search WORD keeps the songs it finds</translation>
    </message>
    <message>
        <source>      ファイルキー KEY の曲を曲のサーバーから OUT に保存します</source>
        <translation>      saves the song with file key KEY from the song server into OUT</translation>
    </message>
    <message>
        <source>      DIR/Archive の書庫の曲 (DIR の既定は今のフォルダー)。--search WORD は
      曲名か作曲者にその言葉を含む曲だけを</source>
        <translation>      the songs of the library in DIR/Archive (DIR: default the current
      folder); --search WORD keeps those whose title or composer holds it</translation>
    </message>
    <message>
        <source>      曲のすべての音を楽器の音域に入れるキーのずらし</source>
        <translation>      the key shift that puts every note of the song on the instrument</translation>
    </message>
    <message>
        <source>      曲の録音を音ごとに判定します: 聞こえた音、キーのずらし K での音からの
      セント、速さ T (既定は曲の速さ) での楽譜の入りに対する入り。CENTS (既定 15)
      以内で合格</source>
        <translation>      a recording of the song judged note by note: the note heard, its
      cents from the note at key shift K, its onset against the score&apos;s at
      tempo T (default the song&apos;s); in tune within CENTS (default 15)</translation>
    </message>
    <message>
        <source>使い方: kotoriba-tool COMMAND [ARGS]
       kotoriba-tool --help | --version

Kotoriba のエンジンをコマンドラインで使います。各コマンドは JSON を標準出力に、
知らせを標準エラーにも書きます。終了コードは、コマンドが頼まれたことをしたら 0、
できなかったら 1 (読めない・書けないファイル、答えない曲のサーバー、何も鳴らな
かった演奏)、わからないコマンドラインなら 2 です。

コマンド:
</source>
        <translation>usage: kotoriba-tool COMMAND [ARGS]
       kotoriba-tool --help | --version

Kotoriba&apos;s engine on the command line. Each command prints JSON on stdout and
its reports on stderr as well. The exit status is 0 when the command did what
was asked, 1 when it could not (a file it cannot read or write, a song server
that does not answer, a playback that played nothing) and 2 for a command
line it does not understand.

commands:
</translation>
    </message>
    <message>
        <source>--channel は MIDI ファイルに、--part は MusicXML ファイルにだけ使えます</source>
        <translation>--channel is for MIDI files and --part for MusicXML files only</translation>
    </message>
    <message>
        <source>OUT は .ksd、.musicxml、.xml、.mxl のどれかで終わる名前にしてください: %1</source>
        <translation>OUT must end in .ksd, .musicxml, .xml or .mxl: %1</translation>
    </message>
    <message>
        <source>%1 から楽譜が得られないので、何も書きませんでした</source>
        <translation>%1 gave no score, so nothing was written</translation>
    </message>
    <message>
        <source>      プログラムの開くどの楽譜も (曲ファイル、MIDI やカラオケのファイル、
      MusicXML の楽譜。import と同じに取り込みます)、曲ファイル (.ksd) か
      MusicXML の楽譜 (.musicxml か .xml、圧縮した .mxl) に書きます。MusicXML
      のパートは譜の種類 N (既定 1) の楽器です。何も書けなければ終了コード 1</source>
        <translation>      any score the program opens (a song file, a MIDI or karaoke file, a
      MusicXML score, imported as for import) written as a song file (.ksd)
      or a MusicXML score (.musicxml or .xml, compressed .mxl) whose part is
      the instrument of notation N (default 1); exits 1 when nothing was written</translation>
    </message>
    <message>
        <source>
値:
  FILE, IN   曲ファイル (.ksd)、MIDI ファイル (.mid, .midi, .kar)。import、convert、
             export では MusicXML の楽譜 (.musicxml, .xml, .mxl) も
  N          --notation では譜の種類: 0 尺八 (琴古流)、1 尺八 (都山流)、2 篠笛、
             3 大正琴 (標準)、4 大正琴 (新形式)
  K          --key では主音の移調。半音で -12 から 12
  TAKE       録音: WAV、FLAC など libsndfile の読めるファイル。1 か 2 チャンネル、
             8 から 192 kHz
  --display reduced  縮小表示 (standard で標準表示)
  DEV        --midi-out では音を出す先: synth (内蔵のシンセサイザー、既定)、
             N (MIDI 出力ポート N、0 が最初)、wav:FILE (WAV ファイル。演奏が
             終わると書きます)、record:FILE (テキストファイル。MIDI メッセージを
             1 行ずつ)、none。既定は KOTORIBA_MIDI_OUT
  SF2        シンセサイザーが使う SoundFont。既定は KOTORIBA_SOUNDFONT、それも
             なければシステムの General MIDI の SoundFont
  URL        曲のサーバー。http:// か https://。既定は KOTORIBA_SERVER、それも
             なければ http://127.0.0.1:8642
</source>
        <translation>
values:
  FILE, IN   a song file (.ksd), a MIDI file (.mid, .midi, .kar) or, for
             import, convert and export, a MusicXML score (.musicxml, .xml, .mxl)
  N          for --notation, the notation: 0 shakuhachi (Kinko), 1 shakuhachi
             (Tozan), 2 shinobue, 3 taishogoto (standard), 4 taishogoto (new)
  K          for --key, the key shift in semitones, -12 to 12
  TAKE       a recording: WAV, FLAC or another file libsndfile reads, one
             or two channels, 8 to 192 kHz
  --display reduced  the reduced display size (standard: the standard one)
  DEV        for --midi-out, where the sound goes: synth (the built-in
             synthesizer, the default), N (MIDI output port N, 0 the first),
             wav:FILE (a WAV file, written when playback ends), record:FILE
             (a text file, one MIDI message a line) or none; default
             KOTORIBA_MIDI_OUT
  SF2        the SoundFont the synthesizer plays with; default
             KOTORIBA_SOUNDFONT, else the system&apos;s General MIDI SoundFont
  URL        the song server, http:// or https://; default KOTORIBA_SERVER,
             else http://127.0.0.1:8642
</translation>
    </message>
</context>
<context>
    <name>kotoriba::AboutDialog</name>
    <message>
        <source>Kotoribaのﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About Kotoriba</translation>
    </message>
    <message>
        <source>Kotoriba Version 1.0</source>
        <translation>Kotoriba Version 1.0</translation>
    </message>
    <message>
        <source>尺八・篠笛・大正琴の楽譜ソフト</source>
        <translation>Score software for shakuhachi, shinobue and taishōgoto</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>kotoriba::AudioInput</name>
    <message>
        <source>録音ファイル %1 を読めません: %2</source>
        <translation>Cannot read the recording %1: %2</translation>
    </message>
    <message>
        <source>録音の入力が選ばれていません。</source>
        <translation>No audio input is chosen.</translation>
    </message>
    <message>
        <source>マイクが見つかりません: %1</source>
        <translation>No microphone found: %1</translation>
    </message>
    <message>
        <source>マイクを開けません: %1</source>
        <translation>Cannot open the microphone: %1</translation>
    </message>
</context>
<context>
    <name>kotoriba::CommandLine</name>
    <message>
        <source>使い方:</source>
        <translation>usage:</translation>
    </message>
    <message>
        <source>

楽譜ファイル (.ksd)、MIDI ファイル (.mid, .midi, .kar) の旋律、MusicXML の楽譜
(.musicxml, .xml, .mxl) を尺八・篠笛・大正琴の楽譜で表示し、演奏します。

  FILE                 起動のときに開くファイル。MIDI ファイルと MusicXML の
                       楽譜は、先にインポートのダイアログを開きます
  --midi-out DEV       音を出す先 (KOTORIBA_MIDI_OUT)。DEV は次のどれか
                         synth        内蔵のシンセサイザー (既定)
                         N            MIDI 出力ポート N (0 が最初のポート)
                         wav:FILE     WAV ファイル。演奏が終わると書きます
                         record:FILE  テキストファイル。MIDI メッセージを 1 行ずつ
                         none         音を出さない
                       指定がなければ、音の設定で選んだ出力
  --soundfont PATH     シンセサイザーが使う SoundFont (KOTORIBA_SOUNDFONT)。
                       指定がなければ音の設定で選んだもの、それもなければ
                       プログラムと一緒に入れたもの
  --audio-in IN        聴くボタンが聞く入力 (KOTORIBA_AUDIO_IN)。IN は次のどれか
                         default      デスクトップの既定のマイク
                         NAME         その名前の音声入力
                         file:FILE    録音 (WAV, FLAC) を、マイクに入れたように
                                      録音の速さで流す
                         none         入力なし
                       指定がなければ設定に残した入力、それもなければ default
  --server URL         ダウンロードの曲リストのサーバー。http:// か https://
                       (KOTORIBA_SERVER。既定は %1)
  --notation N         譜の種類: 0 尺八 (琴古流)、1 尺八 (都山流)、2 篠笛、
                       3 大正琴 (標準)、4 大正琴 (新形式)
  --display reduced    縮小表示 (--display standard で標準表示)
  --key K              主音の移調。半音で -12 から 12
  --page P             表示するページ。0 が最初 (1 ページはウィンドウに並ぶ
                       小節。標準の大きさで 64 小節)
  --screenshot OUT.png 起動のあと (FILE を開いたあと) のウィンドウを PNG に
                       保存して終わります。ディスプレイは要りません
  --size WxH           この回のウィンドウの幅と高さ。1366x700 のように
                       (いちばん小さくて 640x480)
  --reset-settings     残した選択 (譜の種類、表示、歌詞、速さ、主音、音) を
                       忘れて、既定から始めます
  --language ja|en     この回の言葉。ja は日本語、en は英語。指定がなければ
                       設定ファイルの language=、それもなければデスクトップの
                       ロケール
  --version            バージョンを表示して終わります
  -h, --help           このヘルプを表示して終わります

選択は ~/.config/kotoriba/kotoriba.conf に残ります。曲サーバーから保存した
曲は ~/.local/share/kotoriba/Archive に入ります。
</source>
        <translation>

Shows a song file (.ksd), the melody of a MIDI file (.mid, .midi, .kar) or a
MusicXML score (.musicxml, .xml, .mxl) as a score for the shakuhachi, the
shinobue or the taishogoto, and plays it.

  FILE                 the file to open at start; a MIDI file or a MusicXML
                       score opens the import dialog first
  --midi-out DEV       where the sound goes (KOTORIBA_MIDI_OUT); DEV is one of
                         synth        the built-in synthesizer (the default)
                         N            MIDI output port N (0 is the first port)
                         wav:FILE     a WAV file, written when playback ends
                         record:FILE  a text file, one MIDI message a line
                         none         no sound at all
                       without it, the output chosen in the sound settings
  --soundfont PATH     the SoundFont the synthesizer plays with
                       (KOTORIBA_SOUNDFONT); without it, the one chosen in the
                       sound settings, else the one installed with the program
  --audio-in IN        what the listen button hears (KOTORIBA_AUDIO_IN);
                       IN is one of
                         default      the desktop&apos;s default microphone
                         NAME         the audio input of that name
                         file:FILE    a recording (WAV, FLAC) played in at
                                      its own pace, as if into the microphone
                         none         no input
                       without it, the input kept in the settings, else default
  --server URL         the song server of the download list, http:// or
                       https:// (KOTORIBA_SERVER; default %1)
  --notation N         the notation: 0 shakuhachi (Kinko), 1 shakuhachi (Tozan),
                       2 shinobue, 3 taishogoto (standard), 4 taishogoto (new)
  --display reduced    the reduced display size (--display standard: the
                       standard one)
  --key K              the key shift in semitones, -12 to 12
  --page P             the page shown, 0 for the first (a page is the measures
                       the window shows: 64 at its standard size)
  --screenshot OUT.png save a picture of the window after start (and after
                       opening FILE) as a PNG and quit; needs no display
  --size WxH           the window&apos;s width and height for this run, as
                       1366x700 (the smallest is 640x480)
  --reset-settings     forget the kept choices (notation, display, lyrics,
                       tempo, key, sound) and start from the defaults
  --language ja|en     the language of the program&apos;s words for this run, ja
                       Japanese or en English; without it, language= in the
                       settings file, else the desktop&apos;s locale
  --version            print the version and quit
  -h, --help           print this help and quit

The choices are kept in ~/.config/kotoriba/kotoriba.conf; the songs saved from
the song server go to ~/.local/share/kotoriba/Archive.
</translation>
    </message>
    <message>
        <source>開けるファイルはひとつだけです: %1</source>
        <translation>only one FILE can be opened: %1</translation>
    </message>
    <message>
        <source>不明なオプションです: %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>%1 には値が要ります</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>--screenshot にはファイル名が要ります</source>
        <translation>--screenshot needs a file name</translation>
    </message>
    <message>
        <source>--audio-in には入力が要ります</source>
        <translation>--audio-in needs an input</translation>
    </message>
    <message>
        <source>--server には http:// か https:// で始まるアドレスを指定してください</source>
        <translation>--server takes an http:// or https:// address</translation>
    </message>
    <message>
        <source>--size にはウィンドウの幅と高さを 1366x700 のように指定してください</source>
        <translation>--size takes the window&apos;s width and height, as 1366x700</translation>
    </message>
    <message>
        <source>--notation には 0 から 4 の数を指定してください</source>
        <translation>--notation takes a number from 0 to 4</translation>
    </message>
    <message>
        <source>--display には reduced か standard を指定してください</source>
        <translation>--display takes reduced or standard</translation>
    </message>
    <message>
        <source>--page には 0 からのページ番号を指定してください</source>
        <translation>--page takes a page number from 0</translation>
    </message>
    <message>
        <source>--key には -12 から 12 の数を指定してください</source>
        <translation>--key takes a number from -12 to 12</translation>
    </message>
    <message>
        <source>--language には ja か en を指定してください</source>
        <translation>--language takes ja or en</translation>
    </message>
    <message>
        <source>KOTORIBA_SERVER には http:// か https:// で始まるアドレスを指定してください</source>
        <translation>KOTORIBA_SERVER must be an http:// or https:// address</translation>
    </message>
</context>
<context>
    <name>kotoriba::EmptyScoreHint</name>
    <message>
        <source>楽譜が開かれていません</source>
        <translation>No score open</translation>
    </message>
    <message>
        <source>楽譜が開かれていません。</source>
        <translation>No score is open.</translation>
    </message>
    <message>
        <source>「読込」（Ctrl+O）で楽譜ファイル（.ksd）、MIDI・カラオケのファイル、MusicXML を開くか、ファイルをこの窓に落としてください。「書庫」と「ダウンロード」からも曲を開けます。</source>
        <translation>Open a song file (.ksd), a MIDI or karaoke file or a MusicXML score with Open (Ctrl+O), or drop a file onto this window. Library and Download open songs too.</translation>
    </message>
    <message>
        <source>最近使ったファイル:</source>
        <translation>Recent files:</translation>
    </message>
</context>
<context>
    <name>kotoriba::FingeringLegend</name>
    <message>
        <source>運指一覧</source>
        <translation>Fingering chart</translation>
    </message>
</context>
<context>
    <name>kotoriba::GmProgram</name>
    <message>
        <source>アコースティック・ピアノ</source>
        <translation>Acoustic Grand Piano</translation>
    </message>
    <message>
        <source>ブライト・ピアノ</source>
        <translation>Bright Piano</translation>
    </message>
    <message>
        <source>エレクトリック・グランド</source>
        <translation>Electric Grand Piano</translation>
    </message>
    <message>
        <source>ホンキートンク</source>
        <translation>Honky-tonk Piano</translation>
    </message>
    <message>
        <source>エレクトリック・ピアノ1</source>
        <translation>Electric Piano 1</translation>
    </message>
    <message>
        <source>エレクトリック・ピアノ2</source>
        <translation>Electric Piano 2</translation>
    </message>
    <message>
        <source>ハープシコード</source>
        <translation>Harpsichord</translation>
    </message>
    <message>
        <source>クラビネット</source>
        <translation>Clavinet</translation>
    </message>
    <message>
        <source>チェレスタ</source>
        <translation>Celesta</translation>
    </message>
    <message>
        <source>グロッケンシュピール</source>
        <translation>Glockenspiel</translation>
    </message>
    <message>
        <source>オルゴール</source>
        <translation>Music Box</translation>
    </message>
    <message>
        <source>ビブラフォン</source>
        <translation>Vibraphone</translation>
    </message>
    <message>
        <source>マリンバ</source>
        <translation>Marimba</translation>
    </message>
    <message>
        <source>シロフォン</source>
        <translation>Xylophone</translation>
    </message>
    <message>
        <source>チューブラー・ベル</source>
        <translation>Tubular Bells</translation>
    </message>
    <message>
        <source>ダルシマー</source>
        <translation>Dulcimer</translation>
    </message>
    <message>
        <source>ドローバー・オルガン</source>
        <translation>Drawbar Organ</translation>
    </message>
    <message>
        <source>パーカッシブ・オルガン</source>
        <translation>Percussive Organ</translation>
    </message>
    <message>
        <source>ロック・オルガン</source>
        <translation>Rock Organ</translation>
    </message>
    <message>
        <source>チャーチ・オルガン</source>
        <translation>Church Organ</translation>
    </message>
    <message>
        <source>リード・オルガン</source>
        <translation>Reed Organ</translation>
    </message>
    <message>
        <source>アコーディオン</source>
        <translation>Accordion</translation>
    </message>
    <message>
        <source>ハーモニカ</source>
        <translation>Harmonica</translation>
    </message>
    <message>
        <source>タンゴ・アコーディオン</source>
        <translation>Tango Accordion</translation>
    </message>
    <message>
        <source>ナイロン弦ギター</source>
        <translation>Nylon Guitar</translation>
    </message>
    <message>
        <source>スチール弦ギター</source>
        <translation>Steel Guitar</translation>
    </message>
    <message>
        <source>ジャズ・ギター</source>
        <translation>Jazz Guitar</translation>
    </message>
    <message>
        <source>クリーン・ギター</source>
        <translation>Clean Guitar</translation>
    </message>
    <message>
        <source>ミュート・ギター</source>
        <translation>Muted Guitar</translation>
    </message>
    <message>
        <source>オーバードライブ・ギター</source>
        <translation>Overdriven Guitar</translation>
    </message>
    <message>
        <source>ディストーション・ギター</source>
        <translation>Distortion Guitar</translation>
    </message>
    <message>
        <source>ギター・ハーモニクス</source>
        <translation>Guitar Harmonics</translation>
    </message>
    <message>
        <source>アコースティック・ベース</source>
        <translation>Acoustic Bass</translation>
    </message>
    <message>
        <source>フィンガー・ベース</source>
        <translation>Fingered Bass</translation>
    </message>
    <message>
        <source>ピック・ベース</source>
        <translation>Picked Bass</translation>
    </message>
    <message>
        <source>フレットレス・ベース</source>
        <translation>Fretless Bass</translation>
    </message>
    <message>
        <source>スラップ・ベース1</source>
        <translation>Slap Bass 1</translation>
    </message>
    <message>
        <source>スラップ・ベース2</source>
        <translation>Slap Bass 2</translation>
    </message>
    <message>
        <source>シンセ・ベース1</source>
        <translation>Synth Bass 1</translation>
    </message>
    <message>
        <source>シンセ・ベース2</source>
        <translation>Synth Bass 2</translation>
    </message>
    <message>
        <source>バイオリン</source>
        <translation>Violin</translation>
    </message>
    <message>
        <source>ビオラ</source>
        <translation>Viola</translation>
    </message>
    <message>
        <source>チェロ</source>
        <translation>Cello</translation>
    </message>
    <message>
        <source>コントラバス</source>
        <translation>Contrabass</translation>
    </message>
    <message>
        <source>トレモロ・ストリングス</source>
        <translation>Tremolo Strings</translation>
    </message>
    <message>
        <source>ピチカート・ストリングス</source>
        <translation>Pizzicato Strings</translation>
    </message>
    <message>
        <source>ハープ</source>
        <translation>Harp</translation>
    </message>
    <message>
        <source>ティンパニ</source>
        <translation>Timpani</translation>
    </message>
    <message>
        <source>ストリングス1</source>
        <translation>Strings</translation>
    </message>
    <message>
        <source>ストリングス2</source>
        <translation>Slow Strings</translation>
    </message>
    <message>
        <source>シンセ・ストリングス1</source>
        <translation>Synth Strings 1</translation>
    </message>
    <message>
        <source>シンセ・ストリングス2</source>
        <translation>Synth Strings 2</translation>
    </message>
    <message>
        <source>クワイア・アー</source>
        <translation>Choir Aahs</translation>
    </message>
    <message>
        <source>ボイス・ウー</source>
        <translation>Voice Oohs</translation>
    </message>
    <message>
        <source>シンセ・ボイス</source>
        <translation>Synth Voice</translation>
    </message>
    <message>
        <source>オーケストラ・ヒット</source>
        <translation>Orchestra Hit</translation>
    </message>
    <message>
        <source>トランペット</source>
        <translation>Trumpet</translation>
    </message>
    <message>
        <source>トロンボーン</source>
        <translation>Trombone</translation>
    </message>
    <message>
        <source>チューバ</source>
        <translation>Tuba</translation>
    </message>
    <message>
        <source>ミュート・トランペット</source>
        <translation>Muted Trumpet</translation>
    </message>
    <message>
        <source>フレンチ・ホルン</source>
        <translation>French Horn</translation>
    </message>
    <message>
        <source>ブラス・セクション</source>
        <translation>Brass Section</translation>
    </message>
    <message>
        <source>シンセ・ブラス1</source>
        <translation>Synth Brass 1</translation>
    </message>
    <message>
        <source>シンセ・ブラス2</source>
        <translation>Synth Brass 2</translation>
    </message>
    <message>
        <source>ソプラノ・サックス</source>
        <translation>Soprano Sax</translation>
    </message>
    <message>
        <source>アルト・サックス</source>
        <translation>Alto Sax</translation>
    </message>
    <message>
        <source>テナー・サックス</source>
        <translation>Tenor Sax</translation>
    </message>
    <message>
        <source>バリトン・サックス</source>
        <translation>Baritone Sax</translation>
    </message>
    <message>
        <source>オーボエ</source>
        <translation>Oboe</translation>
    </message>
    <message>
        <source>イングリッシュ・ホルン</source>
        <translation>English Horn</translation>
    </message>
    <message>
        <source>バスーン</source>
        <translation>Bassoon</translation>
    </message>
    <message>
        <source>クラリネット</source>
        <translation>Clarinet</translation>
    </message>
    <message>
        <source>ピッコロ</source>
        <translation>Piccolo</translation>
    </message>
    <message>
        <source>フルート</source>
        <translation>Flute</translation>
    </message>
    <message>
        <source>リコーダー</source>
        <translation>Recorder</translation>
    </message>
    <message>
        <source>パン・フルート</source>
        <translation>Pan Flute</translation>
    </message>
    <message>
        <source>ボトル</source>
        <translation>Blown Bottle</translation>
    </message>
    <message>
        <source>尺八</source>
        <translation>Shakuhachi</translation>
    </message>
    <message>
        <source>口笛</source>
        <translation>Whistle</translation>
    </message>
    <message>
        <source>オカリナ</source>
        <translation>Ocarina</translation>
    </message>
    <message>
        <source>矩形波</source>
        <translation>Square Lead</translation>
    </message>
    <message>
        <source>ノコギリ波</source>
        <translation>Sawtooth Lead</translation>
    </message>
    <message>
        <source>カリオペ</source>
        <translation>Calliope Lead</translation>
    </message>
    <message>
        <source>チフ</source>
        <translation>Chiff Lead</translation>
    </message>
    <message>
        <source>チャラング</source>
        <translation>Charang Lead</translation>
    </message>
    <message>
        <source>ボイス・リード</source>
        <translation>Voice Lead</translation>
    </message>
    <message>
        <source>5度リード</source>
        <translation>Fifths Lead</translation>
    </message>
    <message>
        <source>ベース＆リード</source>
        <translation>Bass and Lead</translation>
    </message>
    <message>
        <source>ニューエイジ</source>
        <translation>New Age Pad</translation>
    </message>
    <message>
        <source>ウォーム</source>
        <translation>Warm Pad</translation>
    </message>
    <message>
        <source>ポリシンセ</source>
        <translation>Polysynth Pad</translation>
    </message>
    <message>
        <source>クワイア</source>
        <translation>Choir Pad</translation>
    </message>
    <message>
        <source>ボウ</source>
        <translation>Bowed Pad</translation>
    </message>
    <message>
        <source>メタリック</source>
        <translation>Metallic Pad</translation>
    </message>
    <message>
        <source>ハロー</source>
        <translation>Halo Pad</translation>
    </message>
    <message>
        <source>スウィープ</source>
        <translation>Sweep Pad</translation>
    </message>
    <message>
        <source>レイン</source>
        <translation>Rain</translation>
    </message>
    <message>
        <source>サウンドトラック</source>
        <translation>Soundtrack</translation>
    </message>
    <message>
        <source>クリスタル</source>
        <translation>Crystal</translation>
    </message>
    <message>
        <source>アトモスフィア</source>
        <translation>Atmosphere</translation>
    </message>
    <message>
        <source>ブライトネス</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>ゴブリン</source>
        <translation>Goblins</translation>
    </message>
    <message>
        <source>エコー</source>
        <translation>Echoes</translation>
    </message>
    <message>
        <source>SF</source>
        <translation>Sci-fi</translation>
    </message>
    <message>
        <source>シタール</source>
        <translation>Sitar</translation>
    </message>
    <message>
        <source>バンジョー</source>
        <translation>Banjo</translation>
    </message>
    <message>
        <source>三味線</source>
        <translation>Shamisen</translation>
    </message>
    <message>
        <source>琴</source>
        <translation>Koto</translation>
    </message>
    <message>
        <source>カリンバ</source>
        <translation>Kalimba</translation>
    </message>
    <message>
        <source>バグパイプ</source>
        <translation>Bagpipe</translation>
    </message>
    <message>
        <source>フィドル</source>
        <translation>Fiddle</translation>
    </message>
    <message>
        <source>シャナイ</source>
        <translation>Shanai</translation>
    </message>
    <message>
        <source>ティンクル・ベル</source>
        <translation>Tinkle Bell</translation>
    </message>
    <message>
        <source>アゴゴ</source>
        <translation>Agogo</translation>
    </message>
    <message>
        <source>スチール・ドラム</source>
        <translation>Steel Drums</translation>
    </message>
    <message>
        <source>ウッドブロック</source>
        <translation>Woodblock</translation>
    </message>
    <message>
        <source>太鼓</source>
        <translation>Taiko Drum</translation>
    </message>
    <message>
        <source>メロディック・タム</source>
        <translation>Melodic Tom</translation>
    </message>
    <message>
        <source>シンセ・ドラム</source>
        <translation>Synth Drum</translation>
    </message>
    <message>
        <source>リバース・シンバル</source>
        <translation>Reverse Cymbal</translation>
    </message>
    <message>
        <source>ギター・フレット・ノイズ</source>
        <translation>Guitar Fret Noise</translation>
    </message>
    <message>
        <source>ブレス・ノイズ</source>
        <translation>Breath Noise</translation>
    </message>
    <message>
        <source>海岸</source>
        <translation>Seashore</translation>
    </message>
    <message>
        <source>鳥のさえずり</source>
        <translation>Bird Tweet</translation>
    </message>
    <message>
        <source>電話のベル</source>
        <translation>Telephone Ring</translation>
    </message>
    <message>
        <source>ヘリコプター</source>
        <translation>Helicopter</translation>
    </message>
    <message>
        <source>拍手</source>
        <translation>Applause</translation>
    </message>
    <message>
        <source>銃声</source>
        <translation>Gunshot</translation>
    </message>
</context>
<context>
    <name>kotoriba::HelpWindow</name>
    <message>
        <source>Kotoriba ヘルプ</source>
        <translation>Kotoriba Help</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>qrc:/help/index.html</source>
        <translation>qrc:/help/en/index.html</translation>
    </message>
    <message>
        <source>ヘルプの本文</source>
        <translation>Help text</translation>
    </message>
</context>
<context>
    <name>kotoriba::ImportDialog</name>
    <message>
        <source>拍子指定なし (4/4)</source>
        <translation>4/4 (none given)</translation>
    </message>
    <message>
        <source>%1 (%2拍)</source>
        <translation>%1 (%2 beats)</translation>
    </message>
    <message>
        <source>%1 (2小節で%2拍)</source>
        <translation>%1 (%2 beats in 2 measures)</translation>
    </message>
    <message>
        <source>拍子 %1・テンポ %2%3
調 %4・Channel %5</source>
        <translation>Time %1 · tempo %2%3
Key %4 · Channel %5</translation>
    </message>
    <message>
        <source> (指定なし)</source>
        <translation> (none given)</translation>
    </message>
    <message>
        <source>（次点 Channel %1）</source>
        <translation> (runner-up: Channel %1)</translation>
    </message>
    <message>
        <source>
%1 は 4/4 で読み込みます。</source>
        <translation>
%1 is read as 4/4.</translation>
    </message>
    <message>
        <source>
拍子は途中で変わります。</source>
        <translation>
The time signature changes within the song.</translation>
    </message>
    <message>
        <source>MusicXML インポート</source>
        <translation>MusicXML Import</translation>
    </message>
    <message>
        <source>MIDI インポート</source>
        <translation>MIDI Import</translation>
    </message>
    <message>
        <source>拍子</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>拍</source>
        <translation> beats</translation>
    </message>
    <message>
        <source>テンポ</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>調</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>弱起</source>
        <translation>Upbeat</translation>
    </message>
    <message>
        <source>最初の小節線の前にある音の長さ（16分音符いくつ分）。16分音符ずつ動かせます。</source>
        <translation>How much music comes before the first bar line, in sixteenth notes. It moves a sixteenth at a time.</translation>
    </message>
    <message>
        <source>（次点）</source>
        <translation> (runner-up)</translation>
    </message>
    <message>
        <source>&#x3000; 読&#x3000;込</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>&#x3000; 取&#x3000;消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&#x3000; 再&#x3000;生</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>&#x3000; 停&#x3000;止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>パート</source>
        <translation>Part</translation>
    </message>
    <message>
        <source>チャンネル</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>旋律として取り込むもの</source>
        <translation>What is imported as the melody</translation>
    </message>
</context>
<context>
    <name>kotoriba::KeyFit</name>
    <message>
        <source>音符がありません。</source>
        <translation>There are no notes.</translation>
    </message>
    <message>
        <source>どのキーでも %1 音が音域の外に残ります (キー %2)。</source>
        <translation>In every key %1 note(s) stay outside the range (key %2).</translation>
    </message>
    <message>
        <source>キー %1 で全 %2 音が音域に入ります (メリ・カリ %3 音)。</source>
        <translation>Key %1 puts all %2 notes in range (%3 meri/kari).</translation>
    </message>
    <message>
        <source> %1 尺管のままで吹けます。</source>
        <translation> Plays as written on a %1 flute.</translation>
    </message>
    <message>
        <source> %1 尺管なら移調せずに同じ高さで吹けます。</source>
        <translation> A %1 flute plays it at the written pitch without transposing.</translation>
    </message>
</context>
<context>
    <name>kotoriba::LibraryDialog</name>
    <message>
        <source>書庫</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>&#x3000; 読&#x3000;込</source>
        <translation>     Open</translation>
    </message>
    <message>
        <source>&#x3000; 取&#x3000;消</source>
        <translation>    Cancel</translation>
    </message>
    <message>
        <source>&#x3000; 検&#x3000;索</source>
        <translation>    Search</translation>
    </message>
    <message>
        <source>&#x3000; 全表示</source>
        <translation>   Show all</translation>
    </message>
    <message>
        <source>曲の一覧</source>
        <translation>Songs</translation>
    </message>
</context>
<context>
    <name>kotoriba::ListenMode</name>
    <message>
        <source>聴く</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>マイクで演奏を聴き、音の高さと入りを楽譜と比べる</source>
        <translation>Listen to your playing through the microphone and compare each note&apos;s pitch and start with the score</translation>
    </message>
    <message>
        <source>録音の入力がありません。--audio-in で入力を選んでください。</source>
        <translation>There is no audio input. Choose one with --audio-in.</translation>
    </message>
    <message>
        <source>全ての段を合格しました。</source>
        <translation>Every step passed.</translation>
    </message>
    <message>
        <source>%1 %: 合格 %2/%3</source>
        <translation>%1 %: passed %2/%3</translation>
    </message>
    <message>
        <source> (もう一度)</source>
        <translation> (once more)</translation>
    </message>
    <message>
        <source>%1 セント</source>
        <translation>%1 cents</translation>
    </message>
    <message>
        <source>%1 音のうち %2 音が ±%3 セント以内でした。</source>
        <translation>%2 of %1 notes were within ±%3 cents.</translation>
    </message>
    <message>
        <source>低め %1</source>
        <translation>flat %1</translation>
    </message>
    <message>
        <source>高め %1</source>
        <translation>sharp %1</translation>
    </message>
    <message>
        <source>違う音 %1</source>
        <translation>wrong %1</translation>
    </message>
    <message>
        <source>聞こえなかった音 %1</source>
        <translation>not heard %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 小節  %2  %3 セント</source>
        <translation>measure %1  %2  %3 cents</translation>
    </message>
    <message>
        <source>メリ・カリで低かった音:</source>
        <translation>Meri and kari notes played flat:</translation>
    </message>
    <message>
        <source>メリ・カリで高かった音:</source>
        <translation>Meri and kari notes played sharp:</translation>
    </message>
</context>
<context>
    <name>kotoriba::MainWindow</name>
    <message>
        <source>   終  了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>   読&#x3000;込</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>   再&#x3000;生</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>   書&#x3000;庫</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>   ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source> 画像/印刷</source>
        <translation>Save/Print</translation>
    </message>
    <message>
        <source>  ﾀﾞｳｳﾛｰﾄﾞ</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>   停&#x3000;止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Kotoriba のﾊﾞｰｼﾞｮﾝ情報(&amp;A)...</source>
        <translation>&amp;About Kotoriba...</translation>
    </message>
    <message>
        <source>音の設定(&amp;S)...</source>
        <translation>&amp;Sound Settings...</translation>
    </message>
    <message>
        <source>尺八・篠笛楽譜ソフト</source>
        <translation>Shakuhachi and Shinobue Scores</translation>
    </message>
    <message>
        <source>尺八(琴古流)</source>
        <translation>Shakuhachi (Kinko)</translation>
    </message>
    <message>
        <source>尺八(都山流)</source>
        <translation>Shakuhachi (Tozan)</translation>
    </message>
    <message>
        <source>篠笛</source>
        <translation>Shinobue</translation>
    </message>
    <message>
        <source>大正琴(標準)</source>
        <translation>Taishōgoto (standard)</translation>
    </message>
    <message>
        <source>大正琴(新形式)</source>
        <translation>Taishōgoto (new format)</translation>
    </message>
    <message>
        <source>標準表示</source>
        <translation>Standard size</translation>
    </message>
    <message>
        <source>縮小表示</source>
        <translation>Reduced size</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>非表示</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>楽譜ファイル (*.ksd *.mid *.midi *.kar);;MusicXML files (*.musicxml *.xml *.mxl);;midi files (*.mid *.midi *.kar);;Utaori files (*.ksd)</source>
        <translation>Score files (*.ksd *.mid *.midi *.kar);;MusicXML files (*.musicxml *.xml *.mxl);;MIDI files (*.mid *.midi *.kar);;Song files (*.ksd)</translation>
    </message>
    <message>
        <source>音符</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>歌詞</source>
        <translation>Lyrics</translation>
    </message>
    <message>
        <source>速さ</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>主音</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>譜の種類</source>
        <translation>Notation</translation>
    </message>
    <message>
        <source>表示の大きさ</source>
        <translation>Display size</translation>
    </message>
    <message>
        <source>ページ</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>伴奏</source>
        <translation>Backing</translation>
    </message>
    <message>
        <source>MIDI ファイルの旋律以外のチャンネルも鳴らす</source>
        <translation>Also play the MIDI file&apos;s channels other than the melody</translation>
    </message>
    <message>
        <source>旋律を消す</source>
        <translation>Mute melody</translation>
    </message>
    <message>
        <source>伴奏だけを鳴らして、旋律は自分で吹く</source>
        <translation>Play only the backing and play the melody yourself</translation>
    </message>
    <message>
        <source>無題</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>半音上げる</source>
        <translation>Semitone up</translation>
    </message>
    <message>
        <source>半音下げる</source>
        <translation>Semitone down</translation>
    </message>
    <message>
        <source>1 オクターブ上げる</source>
        <translation>Octave up</translation>
    </message>
    <message>
        <source>1 オクターブ下げる</source>
        <translation>Octave down</translation>
    </message>
    <message>
        <source>休符にする</source>
        <translation>Make a rest</translation>
    </message>
    <message>
        <source>二つに分ける</source>
        <translation>Split in two</translation>
    </message>
    <message>
        <source>三連符にする</source>
        <translation>Make a triplet</translation>
    </message>
    <message>
        <source>次の音とつなぐ</source>
        <translation>Join with the next note</translation>
    </message>
    <message>
        <source>次の枠まで延ばす（小節線を越えてタイ）</source>
        <translation>Hold into the next cell (ties over the bar line)</translation>
    </message>
    <message>
        <source>一枠縮める</source>
        <translation>Shorten by a cell</translation>
    </message>
    <message>
        <source>歌詞(&amp;L)...</source>
        <translation>&amp;Lyric...</translation>
    </message>
    <message>
        <source>コード(&amp;K)...</source>
        <translation>Chord (&amp;K)...</translation>
    </message>
    <message>
        <source>前に小節を挿入</source>
        <translation>Insert a measure before</translation>
    </message>
    <message>
        <source>後ろに小節を挿入</source>
        <translation>Insert a measure after</translation>
    </message>
    <message>
        <source>小節を削除</source>
        <translation>Delete the measure</translation>
    </message>
    <message>
        <source>小節線を 16 分音符ぶん前へ</source>
        <translation>Bar lines a sixteenth earlier</translation>
    </message>
    <message>
        <source>小節線を 16 分音符ぶん後ろへ</source>
        <translation>Bar lines a sixteenth later</translation>
    </message>
    <message>
        <source>編集を終える</source>
        <translation>Stop editing</translation>
    </message>
    <message>
        <source>新しい楽譜(&amp;N)...</source>
        <translation>&amp;New score...</translation>
    </message>
    <message>
        <source>上書き保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>MusicXML に書き出す(&amp;X)...</source>
        <translation>E&amp;xport MusicXML...</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U) %1</source>
        <translation>&amp;Undo %1</translation>
    </message>
    <message>
        <source>やり直し(&amp;R) %1</source>
        <translation>&amp;Redo %1</translation>
    </message>
    <message>
        <source>曲の情報(&amp;I)...</source>
        <translation>Song &amp;information...</translation>
    </message>
    <message>
        <source>楽譜を編集する(&amp;E)</source>
        <translation>&amp;Edit the score</translation>
    </message>
    <message>
        <source>音符の記号(&amp;P)...</source>
        <translation>Note sign &amp;palette...</translation>
    </message>
    <message>
        <source>カーソルの音符(&amp;C)</source>
        <translation>Note at the &amp;cursor</translation>
    </message>
    <message>
        <source>歌詞に、楽譜ファイルに書けない文字があります。</source>
        <translation>The lyric has a character a song file cannot hold.</translation>
    </message>
    <message>
        <source>歌詞が長すぎます（一つの音符に全角 3 文字、半角 7 文字まで）。</source>
        <translation>The lyric is too long (3 full-width or 7 half-width characters a note).</translation>
    </message>
    <message>
        <source>歌詞は、楽譜に記号のある音符の下にだけ付けられます。</source>
        <translation>A lyric goes only under a note that has its sign in the score.</translation>
    </message>
    <message>
        <source>「%1」はコード名として読めません（C、Am、F#7、Bbm7 などと書きます）。</source>
        <translation>“%1” is not a chord name (write C, Am, F#7, Bbm7 and so on).</translation>
    </message>
    <message>
        <source>この音符の歌詞（全角 3 文字まで、空にすると消えます）:</source>
        <translation>Lyric of this note (up to 3 full-width characters; empty removes it):</translation>
    </message>
    <message>
        <source>コード</source>
        <translation>Chord</translation>
    </message>
    <message>
        <source>この拍からのコード名（空にするとコードなし）:</source>
        <translation>Chord from this beat (empty for no chord):</translation>
    </message>
    <message>
        <source>音符の記号</source>
        <translation>Note signs</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>楽譜ファイル (*.ksd)</source>
        <translation>Song files (*.ksd)</translation>
    </message>
    <message>
        <source>MusicXML (*.musicxml)</source>
        <translation>MusicXML (*.musicxml)</translation>
    </message>
    <message>
        <source>圧縮した MusicXML (*.mxl)</source>
        <translation>Compressed MusicXML (*.mxl)</translation>
    </message>
    <message>
        <source>MusicXML に書き出す</source>
        <translation>Export MusicXML</translation>
    </message>
    <message>
        <source>楽譜の変更</source>
        <translation>Unsaved changes</translation>
    </message>
    <message>
        <source>「%1」は変更されています。保存しますか？</source>
        <translation>“%1” has changed. Save it?</translation>
    </message>
    <message>
        <source>保存する(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>保存しない(&amp;N)</source>
        <translation>Do&amp;n’t save</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>音の設定</source>
        <translation>Sound settings</translation>
    </message>
    <message>
        <source>音を出す先、SoundFont、聴くときのマイクを選ぶ</source>
        <translation>Choose where the sound goes, the SoundFont, and the microphone for listening</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>終了しますか？</source>
        <translation>Quit Kotoriba?</translation>
    </message>
    <message>
        <source>演奏が止まります。</source>
        <translation>The playback will stop.</translation>
    </message>
    <message>
        <source>最近使ったファイル(&amp;R)</source>
        <translation>&amp;Recent files</translation>
    </message>
</context>
<context>
    <name>kotoriba::MelodyImport</name>
    <message>
        <source>前打音 %1 個は省きました。</source>
        <translation>%1 grace note(s) were left out. </translation>
    </message>
    <message>
        <source>トリル・ロール・ターンなど %1 か所は、もとの音符ひとつに「tr」を付けて書きました。</source>
        <translation>%1 trill(s), roll(s) or turn(s) were written as the main note with &quot;tr&quot;. </translation>
    </message>
    <message>
        <source>マスに入らないリズムの音符 %1 個は、近いリズムに直しました。</source>
        <translation>%1 note(s) whose rhythm does not fit the cells were moved to the nearest rhythm. </translation>
    </message>
    <message>
        <source>最後の小節より後の音符 %1 個は入りませんでした。</source>
        <translation>%1 note(s) after the last measure were left out. </translation>
    </message>
</context>
<context>
    <name>kotoriba::NewSongDialog</name>
    <message>
        <source>新しい楽譜</source>
        <translation>New score</translation>
    </message>
    <message>
        <source>拍子(&amp;M)</source>
        <translation>&amp;Metre</translation>
    </message>
    <message>
        <source>小節数(&amp;N)</source>
        <translation>&amp;Number of measures</translation>
    </message>
    <message>
        <source>調(&amp;K)</source>
        <translation>&amp;Key</translation>
    </message>
</context>
<context>
    <name>kotoriba::NoticeLine</name>
    <message>
        <source>クリックするとお知らせの一覧を表示します</source>
        <translation>Click to see every notice</translation>
    </message>
    <message>
        <source>  (ほか %1 件)</source>
        <translation>  (%1 more)</translation>
    </message>
    <message>
        <source>お知らせ</source>
        <translation>Notices</translation>
    </message>
    <message>
        <source>お知らせ: </source>
        <translation>Notice: </translation>
    </message>
</context>
<context>
    <name>kotoriba::OutputDialog</name>
    <message>
        <source>用紙</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>画像の解像度</source>
        <translation>Picture resolution</translation>
    </message>
    <message>
        <source>画像出力・印刷</source>
        <translation>Save Picture / Print</translation>
    </message>
    <message>
        <source>  画像出力</source>
        <translation>Save image</translation>
    </message>
    <message>
        <source>   印&#x3000;刷</source>
        <translation>Print</translation>
    </message>
</context>
<context>
    <name>kotoriba::PracticePanel</name>
    <message>
        <source>100%で終わる</source>
        <translation>Stop at 100%</translation>
    </message>
    <message>
        <source>100%で続ける</source>
        <translation>Go on at 100%</translation>
    </message>
    <message>
        <source>カウント</source>
        <translation>Count-in</translation>
    </message>
    <message>
        <source>最初の音の前に 1 小節クリックを鳴らす</source>
        <translation>Play one measure of clicks before the first note</translation>
    </message>
    <message>
        <source>ループ</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source> セント</source>
        <translation> cents</translation>
    </message>
    <message>
        <source> 回</source>
        <translation> times</translation>
    </message>
    <message>
        <source>から</source>
        <translation>From</translation>
    </message>
    <message>
        <source>まで</source>
        <translation>To</translation>
    </message>
    <message>
        <source>最初の速さ</source>
        <translation>First tempo</translation>
    </message>
    <message>
        <source>くり返しごとに</source>
        <translation>Each repeat</translation>
    </message>
    <message>
        <source>聴くとき 合格の幅</source>
        <translation>Listening: in tune within</translation>
    </message>
    <message>
        <source>各段の合格回数</source>
        <translation>Clean passes per step</translation>
    </message>
    <message>
        <source>音域</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>全ての音が楽器の音域に入るキーを選ぶ</source>
        <translation>Fit to instrument: choose the key that puts every note in the instrument&apos;s range</translation>
    </message>
    <message>
        <source>運指</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>曲の全ての音の運指を並べて表示する</source>
        <translation>Fingering chart: show the fingering of every note of the song</translation>
    </message>
    <message>
        <source>100%のあと</source>
        <translation>After 100%</translation>
    </message>
</context>
<context>
    <name>kotoriba::Report</name>
    <message>
        <source>メモリが不足しています。</source>
        <translation>Out of memory.</translation>
    </message>
    <message>
        <source>パフォーマンスが低下しています。一旦終了して、再起動してください。</source>
        <translation>The program is running slowly. Please quit and start it again.</translation>
    </message>
    <message>
        <source>ファイルが開けませんでした。ファイルリストを絶対パスで記述してみてください。
あるいは、出力フォルダや作業フォルダの設定などを確認してください。</source>
        <translation>The file could not be opened. Try writing the list file with absolute paths.
Or check the settings of the output folder and the working folder.</translation>
    </message>
    <message>
        <source>ファイルを書き込めませんでした。元のファイルはそのまま残っています。
出力フォルダ、空き容量、書き込みの権限を確認してください。</source>
        <translation>The file could not be written. The previous file is left as it was.
Check the output folder, the free space and the permission to write.</translation>
    </message>
    <message>
        <source>データが大きすぎます。</source>
        <translation>The data is too large.</translation>
    </message>
    <message>
        <source>ファイルサイズにエラーがあります。</source>
        <translation>The file size is wrong.</translation>
    </message>
    <message>
        <source>BPM変換でエラーが発生しました。</source>
        <translation>BPM conversion failed.</translation>
    </message>
    <message>
        <source>テンポ変換でエラーが発生しました。</source>
        <translation>Tempo conversion failed.</translation>
    </message>
    <message>
        <source>フォーマット0のファイルではありません。</source>
        <translation>This is not a format 0 file.</translation>
    </message>
    <message>
        <source>トラック数に誤りがあります。</source>
        <translation>The number of tracks is wrong.</translation>
    </message>
    <message>
        <source>MIDIファイルではないか、壊れています。</source>
        <translation>This is not a MIDI file, or it is damaged.</translation>
    </message>
    <message>
        <source>Midiのフォーマット0のデータで内部エラーが発生しました。</source>
        <translation>An internal error occurred in the format 0 MIDI data.</translation>
    </message>
    <message>
        <source>演奏の停止中に異常が発生しました。</source>
        <translation>Something went wrong while stopping playback.</translation>
    </message>
    <message>
        <source>トラック数のエラーです。</source>
        <translation>The number of tracks is wrong.</translation>
    </message>
    <message>
        <source>フォーマット１ではありません。</source>
        <translation>This is not format 1.</translation>
    </message>
    <message>
        <source>Midiのフォーマット１のデータで内部エラーが発生しました。</source>
        <translation>An internal error occurred in the format 1 MIDI data.</translation>
    </message>
    <message>
        <source>マスターボリュームが複数設定されています。</source>
        <translation>More than one master volume is set.</translation>
    </message>
    <message>
        <source>マスターボリュームが設定されていませんでしたので127を設定しました。</source>
        <translation>No master volume was set, so it was set to 127.</translation>
    </message>
    <message>
        <source>イベントのデータサイズが大きすぎます。MFiの機種依存の音色設定が含まれている場合は問題ありません。</source>
        <translation>An event&apos;s data is too large. This is no problem when it holds device-specific MFi sound settings.</translation>
    </message>
    <message>
        <source>イベントのデータでエラーが発生しました。</source>
        <translation>An error occurred in an event&apos;s data.</translation>
    </message>
    <message>
        <source>音を出す装置を開けませんでした。</source>
        <translation>The sound device could not be opened.</translation>
    </message>
    <message>
        <source>Midiデバイスのクローズに失敗しました。</source>
        <translation>The MIDI device could not be closed.</translation>
    </message>
    <message>
        <source>Midiデバイスで音色を変更できませんでした。</source>
        <translation>The MIDI device could not change the instrument.</translation>
    </message>
    <message>
        <source>Midiデバイスでエクスクルーシブを送れませんでした。</source>
        <translation>The MIDI device could not send a system exclusive message.</translation>
    </message>
    <message>
        <source>SoundFont を読み込めませんでした。音の設定で SoundFont を選んでください。</source>
        <translation>The SoundFont could not be loaded. Choose a SoundFont in the sound settings.</translation>
    </message>
    <message>
        <source>音声の出力を開けませんでした。音の設定で別の出力を選んでください。</source>
        <translation>The audio output could not be opened. Choose another output in the sound settings.</translation>
    </message>
    <message>
        <source>タイマーが使用できませんでした。</source>
        <translation>The timer could not be used.</translation>
    </message>
    <message>
        <source>設定されているテンポが遅すぎます。</source>
        <translation>The tempo set is too slow.</translation>
    </message>
    <message>
        <source>Midiの演奏機能で内部エラーが起きました。</source>
        <translation>An internal error occurred in MIDI playback.</translation>
    </message>
    <message>
        <source>再生位置に誤りがあります。</source>
        <translation>The playback position is wrong.</translation>
    </message>
    <message>
        <source>テンポに誤りがあります。</source>
        <translation>The tempo is wrong.</translation>
    </message>
    <message>
        <source>演奏情報に誤りがあります。</source>
        <translation>The playback data is wrong.</translation>
    </message>
    <message>
        <source>Midiの演奏機能で内部エラーが発生しました。</source>
        <translation>An internal error occurred in MIDI playback.</translation>
    </message>
    <message>
        <source>Midiのトラックデータで内部エラーが発生しました。</source>
        <translation>An internal error occurred in the MIDI track data.</translation>
    </message>
    <message>
        <source>未定義のMIDIイベントが含まれていました。</source>
        <translation>The file held an undefined MIDI event.</translation>
    </message>
    <message>
        <source>チャネルに誤りがあります。</source>
        <translation>The channel is wrong.</translation>
    </message>
    <message>
        <source>データの量が多すぎます。</source>
        <translation>There is too much data.</translation>
    </message>
    <message>
        <source>プログラム・チェンジで不正な番号がありました。0に調整しました。</source>
        <translation>A program change had an invalid number. It was set to 0.</translation>
    </message>
    <message>
        <source>Midiのトラックデータでテンポデータの異常が検出されました。</source>
        <translation>Wrong tempo data was found in the MIDI track data.</translation>
    </message>
    <message>
        <source>演奏データが異常です。</source>
        <translation>The playback data is damaged.</translation>
    </message>
    <message>
        <source>データの追加に失敗しました。</source>
        <translation>Data could not be added.</translation>
    </message>
    <message>
        <source>トラックに異常が発生しました。</source>
        <translation>Something went wrong with a track.</translation>
    </message>
    <message>
        <source>拍子に異常が発生しました。</source>
        <translation>Something went wrong with the time signature.</translation>
    </message>
    <message>
        <source>サイズが大きすぎるイベントが含まれています。</source>
        <translation>The file holds an event that is too large.</translation>
    </message>
    <message>
        <source>複数のマスターボリュームが設定されています。</source>
        <translation>More than one master volume is set.</translation>
    </message>
    <message>
        <source>内部処理のエラーでノートナンバーが異常になりましたので０に修正しました。</source>
        <translation>An internal error made a note number invalid; it was set to 0.</translation>
    </message>
    <message>
        <source>タイムチャート用のメモリが割り当てられません！</source>
        <translation>No memory for the time chart!</translation>
    </message>
    <message>
        <source>音符のために使用できるメモリがなくなりました！</source>
        <translation>No memory left for the notes!</translation>
    </message>
    <message>
        <source>変換の際に音符の長さに異常が発生しました。</source>
        <translation>A note length went wrong in the conversion.</translation>
    </message>
    <message>
        <source>変換の際に音符のオクターブに異常が発生しました。</source>
        <translation>A note octave went wrong in the conversion.</translation>
    </message>
    <message>
        <source>リストファイルが開けません。ドラッグ＆ドロップの操作はコピーではなく、ショートカットに対して行ってください。</source>
        <translation>The list file cannot be opened. Drag and drop a shortcut, not a copy.</translation>
    </message>
    <message>
        <source>リストファイルのデータにエラーがあります。</source>
        <translation>The list file&apos;s data has an error.</translation>
    </message>
    <message>
        <source>リストの件数が多すぎます。</source>
        <translation>The list has too many entries.</translation>
    </message>
    <message>
        <source>リスト内の文字列が長すぎます。</source>
        <translation>A text in the list is too long.</translation>
    </message>
    <message>
        <source>コードの構造を決める処理に異常が発生ました。</source>
        <translation>Something went wrong while working out the chord structure.</translation>
    </message>
    <message>
        <source>この位置にその音価は設定できません。</source>
        <translation>That note value cannot be set at this position.</translation>
    </message>
    <message>
        <source>歌詞は６文字までです。２つの音符に分割して入力してください</source>
        <translation>Lyrics take at most 6 characters. Split them over two notes.</translation>
    </message>
    <message>
        <source>このデータは古いデータなのでこの機能では使用できません。</source>
        <translation>This is old data that this function cannot use.</translation>
    </message>
    <message>
        <source>このファイルは楽譜ファイルではないか、壊れているため読めませんでした。4拍子4小節の空の楽譜を開きました。</source>
        <translation>This file is not a score file, or it is damaged, and could not be read. An empty score of 4 measures in 4/4 was opened.</translation>
    </message>
    <message>
        <source>%1行目にエラーがあります。</source>
        <translation>Line %1 has an error.</translation>
    </message>
    <message>
        <source>インターネット読み込みエラー</source>
        <translation>Internet read error</translation>
    </message>
    <message>
        <source>インターネットの接続に失敗しました。</source>
        <translation>Could not connect to the internet.</translation>
    </message>
    <message>
        <source>%1読み込みに失敗しました。</source>
        <translation>Could not read %1.</translation>
    </message>
    <message>
        <source>サーバーからの返事が空でした。曲リストは届いていません。</source>
        <translation>The server&apos;s answer was empty. No song list arrived.</translation>
    </message>
    <message>
        <source>サーバーからの返事が空でした。楽譜は届いていません。</source>
        <translation>The server&apos;s answer was empty. No score arrived.</translation>
    </message>
    <message>
        <source>楽譜ではなく、ウェブページが届きました。サーバーのアドレスを確認してください。</source>
        <translation>A web page arrived instead of a score. Check the server&apos;s address.</translation>
    </message>
    <message>
        <source>届いたデータが大きすぎるため、途中で打ち切りました。楽譜ではありません。</source>
        <translation>The data that arrived was too large and was cut off. It is not a score.</translation>
    </message>
    <message>
        <source>読み込める最大の小節数に達しました。ファイルを256小節以下に分割して再度、インポートを行なってください。</source>
        <translation>The largest number of measures that can be read was reached. Split the file into parts of 256 measures or less and import them again.</translation>
    </message>
    <message>
        <source>%1/%2 拍子は 1 小節 8 拍を超えるので、4/4 拍子で読み込みました。</source>
        <translation>%1/%2 has more than 8 beats to a measure, so it was read as 4/4.</translation>
    </message>
    <message>
        <source>拍子が途中で変わる楽譜です。小節線は最初の %1/%2 拍子で引きました。</source>
        <translation>The time signature changes within the score. The bar lines follow the first one, %1/%2.</translation>
    </message>
    <message>
        <source>ファイルを開けません: %1</source>
        <translation>Cannot open the file: %1</translation>
    </message>
    <message>
        <source>書庫の曲が最大数に達しています。</source>
        <translation>The library holds the largest number of songs.</translation>
    </message>
    <message>
        <source>楽譜を書庫に保存できませんでした。
%1</source>
        <translation>The score could not be saved to the library.
%1</translation>
    </message>
    <message>
        <source>再生を停止してください。</source>
        <translation>Stop playback first.</translation>
    </message>
    <message>
        <source>曲リストの読込み中です。</source>
        <translation>The song list is still loading.</translation>
    </message>
    <message>
        <source>プリンタで設定されている用紙サイズに誤りがあります。・</source>
        <translation>The paper size set for the printer is wrong.</translation>
    </message>
    <message>
        <source>印刷できませんでした。プリンタの設定と出力先を確認してください。
(PrintPicture::ErrorMsg)</source>
        <translation>Could not print. Check the printer&apos;s settings and where it prints to.
(PrintPicture::ErrorMsg)</translation>
    </message>
    <message>
        <source>印刷でエラーが発生しました。</source>
        <translation>An error occurred while printing.</translation>
    </message>
    <message>
        <source>ボタンの処理で内部エラーが発生しました。
(ButtonPicture::ErrorMsg)</source>
        <translation>An internal error occurred in a button.
(ButtonPicture::ErrorMsg)</translation>
    </message>
    <message>
        <source>%1 個の音符（32 分音符や連符）を近い位置に移したか、省きました。</source>
        <translation>%1 note(s) (thirty-second notes or tuplets) were moved to a nearby place or left out.</translation>
    </message>
    <message>
        <source>指定されたデバイス識別子は範囲外です。</source>
        <translation>The device identifier given is out of range.</translation>
    </message>
    <message>
        <source>指定されたリソースは既に割り当てられています。</source>
        <translation>The resource given is already allocated.</translation>
    </message>
    <message>
        <source>システムはメモリを割り当てられないか、またはロックできません。</source>
        <translation>The system cannot allocate or lock memory.</translation>
    </message>
    <message>
        <source>指定されたポインタまたは構造体は無効です。</source>
        <translation>The pointer or structure given is invalid.</translation>
    </message>
    <message>
        <source>MIDI ポートが見つかりませんでした。</source>
        <translation>The MIDI port was not found.</translation>
    </message>
    <message>
        <source>このファイルを開けませんでした。楽譜は空です。</source>
        <translation>This file could not be opened. The score is empty.</translation>
    </message>
    <message>
        <source>このMIDIファイルは大きすぎるため読めませんでした。楽譜は空です。</source>
        <translation>This MIDI file is too large to read. The score is empty.</translation>
    </message>
    <message>
        <source>このファイルはMIDIファイルではないか、壊れているため読めませんでした。楽譜は空です。</source>
        <translation>This file is not a MIDI file, or it is damaged, and could not be read. The score is empty.</translation>
    </message>
    <message>
        <source>このMIDIファイルには壊れているところがあります。読めたところから%1小節の楽譜を作りました。くわしくは「お知らせ」をクリックしてご覧ください。</source>
        <translation>Parts of this MIDI file are damaged. A score of %1 measures was made from what could be read. Click &quot;Notice&quot; for the details.</translation>
    </message>
    <message>
        <source>汎用処理でエラーが発生しました。</source>
        <translation>An error occurred in general processing.</translation>
    </message>
    <message>
        <source>Midiのフォーマット１のデータでエラーが発生しました。</source>
        <translation>An error occurred in the format 1 MIDI data.</translation>
    </message>
    <message>
        <source>Midiのフォーマット0のデータでエラーが発生しました。</source>
        <translation>An error occurred in the format 0 MIDI data.</translation>
    </message>
    <message>
        <source>音楽データのイベントでエラーが発生しました。</source>
        <translation>An error occurred in a music data event.</translation>
    </message>
    <message>
        <source>Midi制御でエラーが発生しました。</source>
        <translation>An error occurred in MIDI control.</translation>
    </message>
    <message>
        <source>Midiの演奏機能でエラーが発生しました。</source>
        <translation>An error occurred in MIDI playback.</translation>
    </message>
    <message>
        <source>Midiのトラックデータでエラーが発生しました。</source>
        <translation>An error occurred in the MIDI track data.</translation>
    </message>
    <message>
        <source>MidiEventでエラーが発生しました。</source>
        <translation>An error occurred in a MIDI event.</translation>
    </message>
    <message>
        <source>未定義のエラーが発生しました！</source>
        <translation>An undefined error occurred!</translation>
    </message>
    <message>
        <source>画像保存でエラーがおきました。</source>
        <translation>An error occurred while saving the picture.</translation>
    </message>
    <message>
        <source>カラオケMIDIファイルの読み込みでエラーが発生しました。</source>
        <translation>An error occurred while reading the karaoke MIDI file.</translation>
    </message>
    <message>
        <source>コードの構造を決める処理で未定義のエラーが発生しました。</source>
        <translation>An undefined error occurred while working out the chord structure.</translation>
    </message>
    <message>
        <source>描画処理でエラーが発生しました。</source>
        <translation>An error occurred while drawing.</translation>
    </message>
    <message>
        <source>楽曲情報でエラーがおきました。</source>
        <translation>An error occurred in the song information.</translation>
    </message>
    <message>
        <source>MusicXML ファイルが大きすぎます（展開後 16 MB まで）。</source>
        <translation>The MusicXML file is too large (at most 16 MB unpacked).</translation>
    </message>
    <message>
        <source>MusicXML ファイルを開けません。</source>
        <translation>Cannot open the MusicXML file.</translation>
    </message>
    <message>
        <source>MXL ファイルを展開できません（META-INF/container.xml がありません）。</source>
        <translation>Cannot unpack the MXL file (it has no META-INF/container.xml).</translation>
    </message>
    <message>
        <source>MXL ファイルを展開できません（壊れているか、MXL ファイルではありません）。</source>
        <translation>Cannot unpack the MXL file (it is damaged or not an MXL file).</translation>
    </message>
    <message>
        <source>MXL ファイルに楽譜がありません: %1</source>
        <translation>The MXL file does not hold its score: %1</translation>
    </message>
    <message>
        <source>MusicXML ファイルを読み込めません（XML の書き方に誤りがあります）。</source>
        <translation>Cannot read the MusicXML file (its XML is not well formed).</translation>
    </message>
    <message>
        <source>MusicXML の楽譜ではありません。</source>
        <translation>This is not a MusicXML score.</translation>
    </message>
</context>
<context>
    <name>kotoriba::ScoreHeading</name>
    <message>
        <source>作詞 %1</source>
        <translation>Lyrics: %1</translation>
    </message>
    <message>
        <source>作曲 %1</source>
        <translation>Music: %1</translation>
    </message>
    <message>
        <source>%1 尺管</source>
        <translation>%1 shaku flute</translation>
    </message>
</context>
<context>
    <name>kotoriba::SearchDialog</name>
    <message>
        <source>検索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>キーワードを入力してください。複合検索はできません。</source>
        <translation>Type a word to search for (one word only).</translation>
    </message>
    <message>
        <source>&#x3000;入&#x3000;力</source>
        <translation>    Search</translation>
    </message>
    <message>
        <source>キーワード</source>
        <translation>Search word</translation>
    </message>
</context>
<context>
    <name>kotoriba::SignPalette</name>
    <message>
        <source>音符の記号</source>
        <translation>Note signs</translation>
    </message>
</context>
<context>
    <name>kotoriba::SongEditor</name>
    <message>
        <source>音の高さ</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>休符</source>
        <translation>Rest</translation>
    </message>
    <message>
        <source>二つに分ける</source>
        <translation>Split in two</translation>
    </message>
    <message>
        <source>三連符にする</source>
        <translation>Make a triplet</translation>
    </message>
    <message>
        <source>次の音とつなぐ</source>
        <translation>Join with the next note</translation>
    </message>
    <message>
        <source>音を延ばす</source>
        <translation>Hold into the next cell</translation>
    </message>
    <message>
        <source>音を縮める</source>
        <translation>Shorten</translation>
    </message>
    <message>
        <source>歌詞</source>
        <translation>Lyric</translation>
    </message>
    <message>
        <source>コード</source>
        <translation>Chord</translation>
    </message>
    <message>
        <source>小節の挿入</source>
        <translation>Insert measure</translation>
    </message>
    <message>
        <source>小節の削除</source>
        <translation>Delete measure</translation>
    </message>
    <message>
        <source>曲の情報</source>
        <translation>Song information</translation>
    </message>
    <message>
        <source>小節線の移動</source>
        <translation>Move bar lines</translation>
    </message>
</context>
<context>
    <name>kotoriba::SongInformationDialog</name>
    <message>
        <source>長調</source>
        <translation>major</translation>
    </message>
    <message>
        <source>短調</source>
        <translation>minor</translation>
    </message>
    <message>
        <source>曲の情報</source>
        <translation>Song information</translation>
    </message>
    <message>
        <source>曲名(&amp;T)</source>
        <translation>&amp;Title</translation>
    </message>
    <message>
        <source>作曲(&amp;C)</source>
        <translation>&amp;Composer</translation>
    </message>
    <message>
        <source>作詞(&amp;L)</source>
        <translation>&amp;Lyricist</translation>
    </message>
    <message>
        <source>速さ(&amp;S)</source>
        <translation>Tem&amp;po</translation>
    </message>
    <message>
        <source>拍子(&amp;M)</source>
        <translation>&amp;Metre</translation>
    </message>
    <message>
        <source>調(&amp;K)</source>
        <translation>&amp;Key</translation>
    </message>
    <message>
        <source>拍子を変えると、音はそのままで小節線を引き直します。</source>
        <translation>A new metre keeps every note where it is and draws the bar lines anew.</translation>
    </message>
    <message>
        <source>曲名</source>
        <translation>The title</translation>
    </message>
    <message>
        <source>作曲</source>
        <translation>The composer</translation>
    </message>
    <message>
        <source>作詞</source>
        <translation>The lyricist</translation>
    </message>
    <message>
        <source>%1に、楽譜ファイルに書けない文字があります。</source>
        <translation>%1 has a character a song file cannot hold.</translation>
    </message>
    <message>
        <source>%1が長すぎます（全角 %2 文字、半角 %3 文字まで）。</source>
        <translation>%1 is too long (at most %2 Japanese or %3 Latin characters).</translation>
    </message>
</context>
<context>
    <name>kotoriba::SoundMessages</name>
    <message>
        <source>%1で、%2を選んでください。</source>
        <translation>In %1, choose %2.</translation>
    </message>
    <message>
        <source>SoundFont のファイルではないか、壊れています。</source>
        <translation>It is not a SoundFont file, or it is damaged.</translation>
    </message>
    <message>
        <source>そのファイルがありません。</source>
        <translation>The file is not there.</translation>
    </message>
    <message>
        <source>SoundFont「%1」を読み込めないので、音を出せません。
場所: %2
%3
</source>
        <translation>The SoundFont &quot;%1&quot; cannot be loaded, so there is no sound.
Location: %2
%3
</translation>
    </message>
    <message>
        <source>使う SoundFont</source>
        <translation>the SoundFont to use</translation>
    </message>
    <message>
        <source>シンセサイザー</source>
        <translation>the synthesizer</translation>
    </message>
    <message>
        <source>WAV ファイル「%1」</source>
        <translation>the WAV file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>記録ファイル「%1」</source>
        <translation>the record file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>MIDI ポート %1</source>
        <translation>MIDI port %1</translation>
    </message>
    <message>
        <source>スピーカーに音を出せません（音声の出力を開けませんでした）。
ほかのソフトが音声を使っていないか、音声の設定を確かめてください。MIDI ポートや WAV ファイルに出すこともできます。
</source>
        <translation>No sound can come from the speakers (the audio output could not be opened).
Check that no other program is using the audio and check the audio settings. The sound can also go to a MIDI port or a WAV file.
</translation>
    </message>
    <message>
        <source>音の出し方</source>
        <translation>where the sound goes</translation>
    </message>
    <message>
        <source>音を出す装置がありません。
</source>
        <translation>There is no device to play the sound.
</translation>
    </message>
    <message>
        <source>音を出す装置（%1）を開けませんでした。
</source>
        <translation>The sound device (%1) could not be opened.
</translation>
    </message>
    <message>
        <source>窓の右下の「音の設定」ボタン</source>
        <translation>the &quot;Sound settings&quot; button at the window&apos;s lower right</translation>
    </message>
</context>
<context>
    <name>kotoriba::SoundSettingsDialog</name>
    <message>
        <source>シンセサイザー（スピーカーから鳴らす）</source>
        <translation>Synthesizer (plays through the speakers)</translation>
    </message>
    <message>
        <source>MIDI ポート（つないだ音源に送る）</source>
        <translation>MIDI port (sends to a connected instrument)</translation>
    </message>
    <message>
        <source>WAV ファイル（演奏をファイルに書く）</source>
        <translation>WAV file (writes the playing to a file)</translation>
    </message>
    <message>
        <source>SoundFont (*.sf2 *.sf3);;すべてのファイル (*)</source>
        <translation>SoundFont (*.sf2 *.sf3);;All files (*)</translation>
    </message>
    <message>
        <source>WAV ファイル (*.wav)</source>
        <translation>WAV files (*.wav)</translation>
    </message>
    <message>
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>音の設定</source>
        <translation>Sound Settings</translation>
    </message>
    <message>
        <source>音をどこに出すか</source>
        <translation>Where the sound goes</translation>
    </message>
    <message>
        <source>（MIDI ポートがありません）</source>
        <translation>(no MIDI port)</translation>
    </message>
    <message>
        <source>音を送る MIDI ポート</source>
        <translation>The MIDI port to send to</translation>
    </message>
    <message>
        <source>書き出す WAV ファイルの名前</source>
        <translation>Name of the WAV file to write</translation>
    </message>
    <message>
        <source>書き出す WAV ファイルを選ぶ</source>
        <translation>Choose the WAV file to write</translation>
    </message>
    <message>
        <source>シンセサイザーの音色のファイル。空のときは一緒に入れた SoundFont</source>
        <translation>The synthesizer&apos;s sound file. Empty: the SoundFont installed with the program</translation>
    </message>
    <message>
        <source>SoundFont のファイルを選ぶ</source>
        <translation>Choose a SoundFont file</translation>
    </message>
    <message>
        <source>出力(&amp;O)</source>
        <translation>&amp;Output</translation>
    </message>
    <message>
        <source>出力</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>MIDI ポート(&amp;P)</source>
        <translation>MIDI &amp;port</translation>
    </message>
    <message>
        <source>MIDI ポート</source>
        <translation>MIDI port</translation>
    </message>
    <message>
        <source>WAV ファイル(&amp;W)</source>
        <translation>&amp;WAV file</translation>
    </message>
    <message>
        <source>WAV ファイル</source>
        <translation>WAV file</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ポート %1（見つかりません）</source>
        <translation>Port %1 (not found)</translation>
    </message>
    <message>
        <source>使う SoundFont: %1</source>
        <translation>SoundFont in use: %1</translation>
    </message>
    <message>
        <source>SoundFont が見つかりません: %1</source>
        <translation>SoundFont not found: %1</translation>
    </message>
    <message>
        <source>WAV ファイルの名前を入れてください。</source>
        <translation>Enter a name for the WAV file.</translation>
    </message>
    <message>
        <source>SoundFont「%1」が見つかりません。ほかのファイルを選ぶか、空にしてください。</source>
        <translation>The SoundFont &quot;%1&quot; is not found. Choose another file or leave it empty.</translation>
    </message>
    <message>
        <source>SoundFont(&amp;S)</source>
        <translation>&amp;SoundFont</translation>
    </message>
    <message>
        <source>既定のマイク</source>
        <translation>Default microphone</translation>
    </message>
    <message>
        <source>使わない</source>
        <translation>None</translation>
    </message>
    <message>
        <source>「聴く」で吹く音を聞き取るマイク</source>
        <translation>The microphone that hears your playing for Listen</translation>
    </message>
    <message>
        <source>マイク(&amp;M)</source>
        <translation>&amp;Microphone</translation>
    </message>
    <message>
        <source>マイク</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>起動のときの --midi-out / --soundfont / --audio-in（または KOTORIBA_MIDI_OUT / KOTORIBA_SOUNDFONT / KOTORIBA_AUDIO_IN）の指定が、この設定より優先されています。</source>
        <translation>The --midi-out / --soundfont / --audio-in given at start (or KOTORIBA_MIDI_OUT / KOTORIBA_SOUNDFONT / KOTORIBA_AUDIO_IN) take precedence over these settings.</translation>
    </message>
</context>
<context>
    <name>kotoriba::TrialDialog</name>
    <message>
        <source>   戻  る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>   試  聴</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>   停  止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source> 楽譜を開く</source>
        <translation>Open score</translation>
    </message>
    <message>
        <source>曲のページ</source>
        <translation>Song page</translation>
    </message>
</context>
<context>
    <name>kotoriba::WebDialog</name>
    <message>
        <source>WEBサイト</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>&#x3000;戻&#x3000; る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source> ﾍﾟｰｼﾞ表示</source>
        <translation>Show page</translation>
    </message>
    <message>
        <source>  検索入力</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>  検索ｸﾘｱ</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>読込み中・・・</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>曲の一覧</source>
        <translation>Songs</translation>
    </message>
</context>
<context>
    <name>kotoriba::WebSearchDialog</name>
    <message>
        <source>検索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>検索語</source>
        <translation>Search word</translation>
    </message>
    <message>
        <source>&#x3000; 検  索</source>
        <translation>Search</translation>
    </message>
</context>
</TS>
