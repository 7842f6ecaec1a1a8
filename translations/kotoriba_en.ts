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
    <name>kotoriba::HelpWindow</name>
    <message>
        <source>ヘルプの本文</source>
        <translation>Help text</translation>
    </message>
</context>
<context>
    <name>kotoriba::ImportDialog</name>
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
    <message>
        <source>拍子</source>
        <translation>Beats</translation>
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
        <source>歌詞</source>
        <translation>Lyric</translation>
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
    <message>
        <source>譜の種類</source>
        <translation>Notation</translation>
    </message>
    <message>
        <source>表示の大きさ</source>
        <translation>Display size</translation>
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
        <source>ページ</source>
        <translation>Page</translation>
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
    <name>kotoriba::OutputDialog</name>
    <message>
        <source>用紙</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>画像の解像度</source>
        <translation>Picture resolution</translation>
    </message>
</context>
<context>
    <name>kotoriba::PracticePanel</name>
    <message>
        <source>100%のあと</source>
        <translation>After 100%</translation>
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
        <translation>&amp;Speed</translation>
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
    <name>kotoriba::SoundSettingsDialog</name>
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
        <source>曲のページ</source>
        <translation>Song page</translation>
    </message>
</context>
<context>
    <name>kotoriba::WebDialog</name>
    <message>
        <source>曲の一覧</source>
        <translation>Songs</translation>
    </message>
</context>
</TS>
