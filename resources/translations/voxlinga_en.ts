<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>voxlinga::AboutDialog</name>
    <message>
        <source>关于Voxlinga</source>
        <translation>About Voxlinga</translation>
    </message>
    <message>
        <source>软件名称 : Voxlinga</source>
        <translation>Program : Voxlinga</translation>
    </message>
    <message>
        <source>软件性质 : 免费软件</source>
        <translation>Licence : freeware</translation>
    </message>
    <message>
        <source>软件版本 : </source>
        <translation>Version : </translation>
    </message>
    <message>
        <source>软件作者 : </source>
        <translation>Author : </translation>
    </message>
    <message>
        <source>作者邮箱 : </source>
        <translation>E-mail : </translation>
    </message>
    <message>
        <source>作者网站 : </source>
        <translation>Web site : </translation>
    </message>
    <message>
        <source>真人录音 : 「粵音資料集叢」</source>
        <translation>Voices : 「粵音資料集叢」</translation>
    </message>
</context>
<context>
    <name>voxlinga::CorrectionDialog</name>
    <message>
        <source>更正读音</source>
        <translation>Correct the reading</translation>
    </message>
    <message>
        <source>这个词，无论出现在哪里：</source>
        <translation>This word, wherever it stands:</translation>
    </message>
    <message>
        <source>“%1”这个字，单独出现时</source>
        <translation>The character “%1”, where it stands alone</translation>
    </message>
    <message>
        <source>读音（每字一个音节，以空格分开）：</source>
        <translation>Reading (one syllable per character, separated by spaces):</translation>
    </message>
    <message>
        <source>更正</source>
        <translation>Correct</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>voxlinga::LanguageMenu</name>
    <message>
        <source>界面语言</source>
        <translation>Interface language</translation>
    </message>
</context>
<context>
    <name>voxlinga::ListeningDrillWindow</name>
    <message>
        <source>听辨练习</source>
        <translation>Listening drill</translation>
    </message>
    <message>
        <source>再听一次 (空格)</source>
        <translation>Play again (Space)</translation>
    </message>
    <message>
        <source>下一题 (回车)</source>
        <translation>Next (Enter)</translation>
    </message>
    <message>
        <source>第2声和第5声</source>
        <translation>tones 2 and 5</translation>
    </message>
    <message>
        <source>第3声和第6声</source>
        <translation>tones 3 and 6</translation>
    </message>
    <message>
        <source>第4声和第6声</source>
        <translation>tones 4 and 6</translation>
    </message>
    <message>
        <source>第1声和第3声</source>
        <translation>tones 1 and 3</translation>
    </message>
    <message>
        <source>声母 n 和 l</source>
        <translation>initials n and l</translation>
    </message>
    <message>
        <source>声母 ng 和零声母</source>
        <translation>initial ng and none</translation>
    </message>
    <message>
        <source>韵尾 -p -t -k 和 -m -n -ng</source>
        <translation>endings -p -t -k and -m -n -ng</translation>
    </message>
    <message>
        <source>声音库里没有可以练习的音节对。</source>
        <translation>The sound bank has no pairs of syllables to drill.</translation>
    </message>
    <message>
        <source>听到的是哪一个？（来自你的文本：%1）</source>
        <translation>Which one did you hear? (from your text: %1)</translation>
    </message>
    <message>
        <source>听到的是哪一个？（%1）</source>
        <translation>Which one did you hear? (%1)</translation>
    </message>
    <message>
        <source>答对 %1 / %2</source>
        <translation>Right: %1 / %2</translation>
    </message>
    <message>
        <source>%1（%2 / %3）</source>
        <translation>%1 (%2 / %3)</translation>
    </message>
    <message>
        <source>最难分辨：%1</source>
        <translation>Hardest to tell apart: %1</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>对了！是 %1。</source>
        <translation>Right! It was %1.</translation>
    </message>
    <message>
        <source>不对，播放的是 %1。</source>
        <translation>Not quite: it was %1.</translation>
    </message>
</context>
<context>
    <name>voxlinga::MainWindow</name>
    <message>
        <source>系统数据库文件损坏，请重新安装软件！</source>
        <translation>The program&apos;s database is damaged. Please reinstall the program!</translation>
    </message>
    <message>
        <source>系统提示</source>
        <translation>Voxlinga</translation>
    </message>
    <message>
        <source>无法播放声音</source>
        <translation>Cannot play sound</translation>
    </message>
    <message>
        <source>文本转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>朗读全文         </source>
        <translation>Read all</translation>
    </message>
    <message>
        <source>退出            </source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>停止朗读</source>
        <translation>Stop reading</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>意见或建议</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>访问作者网站    </source>
        <translation>Author&apos;s web site</translation>
    </message>
    <message>
        <source>跟读练习</source>
        <translation>Practice</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>朗读全文</source>
        <translation>Read all</translation>
    </message>
    <message>
        <source>请在此输入需要发音的文字。</source>
        <translation>Type or paste the Chinese text to hear here.</translation>
    </message>
    <message>
        <source>发音列表</source>
        <translation>Readings</translation>
    </message>
    <message>
        <source>转换已取消</source>
        <translation>Conversion cancelled</translation>
    </message>
    <message>
        <source>正在转换… %1%（F6 取消）</source>
        <translation>Converting %1%, F6 stops</translation>
    </message>
    <message>
        <source>转换失败</source>
        <translation>Conversion failed</translation>
    </message>
    <message>
        <source>系统数据库文件的词语表损坏，现逐字注音和朗读，请重新安装软件！</source>
        <translation>The dictionary&apos;s word table is damaged: each character is now annotated and read on its own. Please reinstall the program!</translation>
    </message>
    <message>
        <source>正常速度</source>
        <translation>Normal speed</translation>
    </message>
    <message>
        <source>慢速</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>朗读速度</source>
        <translation>Reading speed</translation>
    </message>
    <message>
        <source>停止朗读</source>
        <comment>tool button, as narrow as the other two</comment>
        <translation>Stop</translation>
    </message>
    <message>
        <source>阅读视图</source>
        <translation>Reading view</translation>
    </message>
    <message>
        <source>拼音方案</source>
        <translation>Romanisation</translation>
    </message>
    <message>
        <source>没有可注音的汉字</source>
        <translation>No character to annotate</translation>
    </message>
    <message>
        <source>已取消，仍显示上次结果</source>
        <translation>Cancelled (old result)</translation>
    </message>
    <message>
        <source>听辨练习</source>
        <translation>Listening drill</translation>
    </message>
    <message>
        <source>导出 Anki 学习卡片…</source>
        <translation>Export Anki study cards…</translation>
    </message>
    <message>
        <source>我的读音更正…</source>
        <translation>My corrected readings…</translation>
    </message>
    <message>
        <source>更正读音…</source>
        <translation>Correct the reading…</translation>
    </message>
</context>
<context>
    <name>voxlinga::MakerLinks</name>
    <message>
        <source>软件用户意见或建议</source>
        <translation> user feedback</translation>
    </message>
    <message>
        <source>网址不是 http 或 https 地址，未打开。</source>
        <translation>Not opened: the web site is not an http or https address.</translation>
    </message>
    <message>
        <source>邮件地址无效，未打开。</source>
        <translation>Not opened: the mail address is not valid.</translation>
    </message>
</context>
<context>
    <name>voxlinga::PracticeWindow</name>
    <message>
        <source>第%1声</source>
        <translation>Tone %1</translation>
    </message>
    <message>
        <source>跟读练习</source>
        <translation>Practice</translation>
    </message>
    <message>
        <source>播放示范 (空格)</source>
        <translation>Play model (Space)</translation>
    </message>
    <message>
        <source>录我的声音 (R)</source>
        <translation>Record me (R)</translation>
    </message>
    <message>
        <source>播放我的录音 (M)</source>
        <translation>Play my take (M)</translation>
    </message>
    <message>
        <source>← 上一个</source>
        <translation>← Previous</translation>
    </message>
    <message>
        <source>下一个 →</source>
        <translation>Next →</translation>
    </message>
    <message>
        <source>重新设定我的音域</source>
        <translation>Set my voice range again</translation>
    </message>
    <message>
        <source>请说…… 说完停一下，录音会自动结束。</source>
        <translation>Speak now… Pause when done: the recording ends by itself.</translation>
    </message>
    <message>
        <source>设定音域 %1 / 3</source>
        <translation>Voice range %1 / 3</translation>
    </message>
    <message>
        <source>声音库里没有 %1 的录音，只能看到标准调形。</source>
        <translation>The sound bank has no recording of %1: only the standard tone shape is shown.</translation>
    </message>
    <message>
        <source>无法分析音高：%1</source>
        <translation>Cannot analyse the pitch: %1</translation>
    </message>
    <message>
        <source>正在打开录音……</source>
        <translation>Opening the microphone…</translation>
    </message>
    <message>
        <source>先认识你的音域：请依次读出 詩 si1、試 si3、時 si4，每读一个按一次“录我的声音”。</source>
        <translation>First, your voice range: say 詩 si1, 試 si3 and 時 si4 in turn, pressing &quot;Record me&quot; before each.</translation>
    </message>
    <message>
        <source>音域未能保存：%1</source>
        <translation>Your voice range was not saved: %1</translation>
    </message>
    <message>
        <source>听到了声音，但没有听到清楚的元音（太短或只有噪音）。请再读一次，把元音拉长一点。</source>
        <translation>A sound was heard, but no clear vowel (too short, or only noise). Please say it again, holding the vowel a little longer.</translation>
    </message>
    <message>
        <source>好。下一个：请读 %1 %2。</source>
        <translation>Good. Next, please say %1 %2.</translation>
    </message>
    <message>
        <source>你的音域已记下：%1 Hz 到 %2 Hz。现在可以跟读了。</source>
        <translation>Your voice range is noted: %1 Hz to %2 Hz. You can practise now.</translation>
    </message>
    <message>
        <source>听到 %1 —— 对了！</source>
        <translation>Heard %1: right!</translation>
    </message>
    <message>
        <source>第1个音节</source>
        <translation>1st syllable</translation>
    </message>
    <message>
        <source>第2个音节</source>
        <translation>2nd syllable</translation>
    </message>
    <message>
        <source>第3个音节</source>
        <translation>3rd syllable</translation>
    </message>
    <message>
        <source>第4个音节</source>
        <translation>4th syllable</translation>
    </message>
    <message>
        <source>第5个音节</source>
        <translation>5th syllable</translation>
    </message>
    <message>
        <source>第6个音节</source>
        <translation>6th syllable</translation>
    </message>
    <message>
        <source>第7个音节</source>
        <translation>7th syllable</translation>
    </message>
    <message>
        <source>第8个音节</source>
        <translation>8th syllable</translation>
    </message>
    <message>
        <source>不是粤语的声调：从%1降到%2</source>
        <translation>not a Cantonese tone contour: it falls from %1 to %2</translation>
    </message>
    <message>
        <source>不是粤语的声调：从%1升到%2</source>
        <translation>not a Cantonese tone contour: it rises from %1 to %2</translation>
    </message>
    <message>
        <source>不是粤语的声调：一直停在%1</source>
        <translation>not a Cantonese tone contour: it stays at %1</translation>
    </message>
    <message>
        <source>（不在文中词语里）</source>
        <translation>(not one of the text’s words)</translation>
    </message>
    <message>
        <source>没能听出这个词的每个音节。请再读一次，每个音节都读清楚。</source>
        <translation>Not every syllable of the word could be heard. Please say it again, each syllable clearly.</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>听到%1，应为%2</source>
        <translation>heard %1, should be %2</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>听到 %1，应该是 %2。</source>
        <translation>Heard %1; it should be %2.</translation>
    </message>
</context>
<context>
    <name>voxlinga::ReadingView</name>
    <message>
        <source>按 F2 转换上面的文字后，这里逐字显示它的读音。</source>
        <translation>Press F2 to convert the text above; each character is then shown here under its reading.</translation>
    </message>
    <message>
        <source>变调：这个字本读 %1，在这里读 %2</source>
        <translation>Changed tone: this character is %1 on its own, %2 here</translation>
    </message>
    <message>
        <source>其他读音：%1（右键单击可听）</source>
        <translation>Other readings: %1 (right-click to hear them)</translation>
    </message>
    <message>
        <source>听 %1</source>
        <translation>Hear %1</translation>
    </message>
    <message>
        <source>（这里的读音）</source>
        <translation> (the reading here)</translation>
    </message>
    <message>
        <source>（少用）</source>
        <translation> (rare)</translation>
    </message>
    <message>
        <source>朗读这个词	Ctrl+Shift+单击</source>
        <translation>Read the word aloud	Ctrl+Shift+click</translation>
    </message>
    <message>
        <source>从这里朗读到最后</source>
        <translation>Read aloud from here to the end</translation>
    </message>
    <message>
        <source>更正读音…</source>
        <translation>Correct the reading…</translation>
    </message>
</context>
<context>
    <name>voxlinga::ReadingWindow</name>
    <message>
        <source>阅读视图</source>
        <translation>Reading view</translation>
    </message>
    <message>
        <source>打印…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>保存为 PDF…</source>
        <translation>Save as PDF…</translation>
    </message>
    <message>
        <source>保存为网页…</source>
        <translation>Save as web page…</translation>
    </message>
    <message>
        <source>声调颜色</source>
        <translation>Tone colours</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Larger</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Smaller</translation>
    </message>
    <message>
        <source>原始大小</source>
        <translation>Normal size</translation>
    </message>
    <message>
        <source>阅读</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>保存为 PDF</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>PDF 文档 (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>保存为网页</source>
        <translation>Save as web page</translation>
    </message>
    <message>
        <source>网页 (*.html *.htm)</source>
        <translation>Web pages (*.html *.htm)</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>无法打印。</source>
        <translation>Could not print.</translation>
    </message>
    <message>
        <source>导出 Anki 卡片…</source>
        <translation>Export Anki cards…</translation>
    </message>
    <message>
        <source>无法打印：%1</source>
        <translation>Could not print: %1</translation>
    </message>
</context>
<context>
    <name>voxlinga::Romanisation</name>
    <message>
        <source>粤拼</source>
        <translation>Jyutping</translation>
    </message>
    <message>
        <source>耶鲁拼音</source>
        <translation>Yale</translation>
    </message>
    <message>
        <source>教院式拼音</source>
        <translation>Cantonese Pinyin</translation>
    </message>
    <message>
        <source>广州话拼音方案</source>
        <translation>Guangzhou romanisation</translation>
    </message>
    <message>
        <source>国际音标</source>
        <translation>IPA</translation>
    </message>
</context>
<context>
    <name>voxlinga::Sound</name>
    <message>
        <source>录音没有结束：声音服务器没有响应。请确认 PulseAudio 或 PipeWire 正在运行，再试一次。</source>
        <translation>The recording did not end: the sound server does not answer. Please check that PulseAudio or PipeWire is running, then try again.</translation>
    </message>
    <message>
        <source>无法录音：PulseAudio 客户端库未能载入（%1）。请安装 libpulse0。</source>
        <translation>Cannot record: the PulseAudio client library could not be loaded (%1). Please install libpulse0.</translation>
    </message>
    <message>
        <source>无法录音：找不到声音输入（%1）。请接上麦克风，并确认 PulseAudio 或 PipeWire 正在运行。</source>
        <translation>Cannot record: no sound input found (%1). Please plug in a microphone and check that PulseAudio or PipeWire is running.</translation>
    </message>
    <message>
        <source>录音时声音服务器断开了（%1）。</source>
        <translation>The sound server went away while recording (%1).</translation>
    </message>
    <message>
        <source>没有听到声音。请靠近麦克风，在按下“录音”后清楚地读出音节；也请检查系统的输入设备是否选对、是否静音。</source>
        <translation>Nothing was heard. Please come closer to the microphone and say the syllable clearly after pressing &quot;Record me&quot;; also check that the right input device is chosen and not muted.</translation>
    </message>
    <message>
        <source>无法播放声音：PulseAudio 客户端库未能载入（%1）。请安装 libpulse0。</source>
        <translation>Cannot play sound: the PulseAudio client library could not be loaded (%1). Please install libpulse0.</translation>
    </message>
    <message>
        <source>播放音节时声音服务器断开了（%1）。请确认 PulseAudio 或 PipeWire 正在运行；再播放音节时会重新连接。</source>
        <translation>The sound server went away while playing a syllable (%1). Please check that PulseAudio or PipeWire is running; the next syllable played connects again.</translation>
    </message>
    <message>
        <source>无法播放声音：声音服务器没有应答（%1）。请确认 PulseAudio 或 PipeWire 正在运行。</source>
        <translation>Cannot play sound: the sound server does not answer (%1). Please check that PulseAudio or PipeWire is running.</translation>
    </message>
</context>
<context>
    <name>voxlinga::StudyCardsExport</name>
    <message>
        <source>导出 Anki 学习卡片</source>
        <translation>Export Anki study cards</translation>
    </message>
    <message>
        <source>没有可以做成卡片的词语：请先转换含有汉字的文本。</source>
        <translation>There are no words to make cards of: first convert a text with Chinese characters.</translation>
    </message>
    <message>
        <source>粤语词语</source>
        <translation>Cantonese words</translation>
    </message>
    <message>
        <source>Anki 卡片包 (*.apkg)</source>
        <translation>Anki packages (*.apkg)</translation>
    </message>
    <message>
        <source>正在制作卡片和声音…</source>
        <translation>Making the cards and their sound…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>voxlinga::UserReadings</name>
    <message>
        <source>应为字词、制表符和读音，或再加制表符和频率</source>
        <translation>expected a word, a tab and its syllables, optionally a tab and a frequency</translation>
    </message>
    <message>
        <source>“%1”不是频率（整数）</source>
        <translation>“%1” is not a frequency (a whole number)</translation>
    </message>
    <message>
        <source>字词是空的，或不是 UTF-8</source>
        <translation>the word is empty or not UTF-8</translation>
    </message>
    <message>
        <source>“%1”需要每字一个音节，以空格分开</source>
        <translation>“%1” needs one syllable per character, separated by spaces</translation>
    </message>
    <message>
        <source>“%1”不是带声调的粤拼音节</source>
        <translation>“%1” is not a Jyutping syllable with its tone</translation>
    </message>
    <message>
        <source>读音更正文件第 %1 行有误，已跳过</source>
        <translation>The corrected readings file has errors on line %1, which are skipped</translation>
    </message>
    <message>
        <source>“%1”有 %2 个字，需要同样多个音节，以空格分开。</source>
        <translation>“%1” has %2 characters and needs as many syllables, separated by spaces.</translation>
    </message>
    <message>
        <source>音库里没有“%1”这个音节，不能用它更正读音。</source>
        <translation>The sound bank has no syllable “%1”: a reading cannot be corrected to it.</translation>
    </message>
    <message>
        <source>没有文件 %1。</source>
        <translation>There is no file %1.</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>“%1”：音库里没有“%2”这个音节</source>
        <translation>“%1”: the sound bank has no syllable “%2”</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>读音更正无法保存：%1</source>
        <translation>The corrected readings cannot be saved: %1</translation>
    </message>
</context>
<context>
    <name>voxlinga::UserReadingsDialog</name>
    <message>
        <source>我的读音更正</source>
        <translation>My corrected readings</translation>
    </message>
    <message>
        <source>字词</source>
        <translation>Word</translation>
    </message>
    <message>
        <source>读音</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>撤销所选更正</source>
        <translation>Undo the chosen corrections</translation>
    </message>
    <message>
        <source>导入…</source>
        <translation>Import…</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>导入读音更正</source>
        <translation>Import corrected readings</translation>
    </message>
    <message>
        <source>读音更正 (*.tsv)</source>
        <translation>Corrected readings (*.tsv)</translation>
    </message>
    <message>
        <source>导出读音更正</source>
        <translation>Export corrected readings</translation>
    </message>
    <message>
        <source>以下各行没有导入：
%1</source>
        <translation>These lines were not imported:
%1</translation>
    </message>
</context>
<context>
    <name>voxlinga::VoxlingaApplication</name>
    <message>
        <source>发生了未知错误</source>
        <translation>An unknown error occurred</translation>
    </message>
    <message>
        <source>usage: voxlinga [--help | --version]

Teaches Cantonese pronunciation: paste Chinese text, press F2 to see every
character with its Jyutping syllables, press a button to hear a reading,
press F5 to hear the whole text. Without options it opens its window.

  --help     print this help and exit
  --version  print the version and exit

The manual: man voxlinga
</source>
        <translation>usage: voxlinga [--help | --version]

Teaches Cantonese pronunciation: paste Chinese text, press F2 to see every
character with its Jyutping syllables, press a button to hear a reading,
press F5 to hear the whole text. Without options it opens its window.

  --help     print this help and exit
  --version  print the version and exit

The manual: man voxlinga
</translation>
    </message>
</context>
</TS>
