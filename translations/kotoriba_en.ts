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
</TS>
