<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>voxlinga::AboutDialog</name>
    <message>
        <source>关于Voxlinga</source>
        <translation>關於Voxlinga</translation>
    </message>
    <message>
        <source>软件名称 : Voxlinga</source>
        <translation>軟體名稱 : Voxlinga</translation>
    </message>
    <message>
        <source>软件性质 : 免费软件</source>
        <translation>軟體性質 : 免費軟體</translation>
    </message>
    <message>
        <source>软件版本 : </source>
        <translation>軟體版本 : </translation>
    </message>
    <message>
        <source>软件作者 : </source>
        <translation>軟體作者 : </translation>
    </message>
    <message>
        <source>作者邮箱 : </source>
        <translation>作者信箱 : </translation>
    </message>
    <message>
        <source>作者网站 : </source>
        <translation>作者網站 : </translation>
    </message>
    <message>
        <source>真人录音 : 「粵音資料集叢」</source>
        <translation>真人錄音 : 「粵音資料集叢」</translation>
    </message>
</context>
<context>
    <name>voxlinga::CorrectionDialog</name>
    <message>
        <source>更正读音</source>
        <translation>更正讀音</translation>
    </message>
    <message>
        <source>这个词，无论出现在哪里：</source>
        <translation>這個詞，無論出現在哪裡：</translation>
    </message>
    <message>
        <source>“%1”这个字，单独出现时</source>
        <translation>「%1」這個字，單獨出現時</translation>
    </message>
    <message>
        <source>读音（每字一个音节，以空格分开）：</source>
        <translation>讀音（每字一個音節，以空格分開）：</translation>
    </message>
    <message>
        <source>更正</source>
        <translation>更正</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>voxlinga::LanguageMenu</name>
    <message>
        <source>界面语言</source>
        <translation>介面語言</translation>
    </message>
</context>
<context>
    <name>voxlinga::ListeningDrillWindow</name>
    <message>
        <source>听辨练习</source>
        <translation>聽辨練習</translation>
    </message>
    <message>
        <source>再听一次 (空格)</source>
        <translation>再聽一次 (空白鍵)</translation>
    </message>
    <message>
        <source>下一题 (回车)</source>
        <translation>下一題 (Enter)</translation>
    </message>
    <message>
        <source>第2声和第5声</source>
        <translation>第2聲和第5聲</translation>
    </message>
    <message>
        <source>第3声和第6声</source>
        <translation>第3聲和第6聲</translation>
    </message>
    <message>
        <source>第4声和第6声</source>
        <translation>第4聲和第6聲</translation>
    </message>
    <message>
        <source>第1声和第3声</source>
        <translation>第1聲和第3聲</translation>
    </message>
    <message>
        <source>声母 n 和 l</source>
        <translation>聲母 n 和 l</translation>
    </message>
    <message>
        <source>声母 ng 和零声母</source>
        <translation>聲母 ng 和零聲母</translation>
    </message>
    <message>
        <source>韵尾 -p -t -k 和 -m -n -ng</source>
        <translation>韻尾 -p -t -k 和 -m -n -ng</translation>
    </message>
    <message>
        <source>声音库里没有可以练习的音节对。</source>
        <translation>聲音庫裡沒有可以練習的音節對。</translation>
    </message>
    <message>
        <source>听到的是哪一个？（来自你的文本：%1）</source>
        <translation>聽到的是哪一個？（來自你的文本：%1）</translation>
    </message>
    <message>
        <source>听到的是哪一个？（%1）</source>
        <translation>聽到的是哪一個？（%1）</translation>
    </message>
    <message>
        <source>答对 %1 / %2</source>
        <translation>答對 %1 / %2</translation>
    </message>
    <message>
        <source>%1（%2 / %3）</source>
        <translation>%1（%2 / %3）</translation>
    </message>
    <message>
        <source>最难分辨：%1</source>
        <translation>最難分辨：%1</translation>
    </message>
    <message>
        <source>，</source>
        <translation>，</translation>
    </message>
    <message>
        <source>对了！是 %1。</source>
        <translation>對了！是 %1。</translation>
    </message>
    <message>
        <source>不对，播放的是 %1。</source>
        <translation>不對，播放的是 %1。</translation>
    </message>
</context>
<context>
    <name>voxlinga::MainWindow</name>
    <message>
        <source>系统数据库文件损坏，请重新安装软件！</source>
        <translation>系統資料庫檔案已損毀，請重新安裝軟體！</translation>
    </message>
    <message>
        <source>系统提示</source>
        <translation>系統提示</translation>
    </message>
    <message>
        <source>无法播放声音</source>
        <translation>無法播放聲音</translation>
    </message>
    <message>
        <source>文本转换</source>
        <translation>文字轉換</translation>
    </message>
    <message>
        <source>朗读全文         </source>
        <translation>朗讀全文         </translation>
    </message>
    <message>
        <source>退出            </source>
        <translation>結束            </translation>
    </message>
    <message>
        <source>停止朗读</source>
        <translation>停止朗讀</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>意见或建议</source>
        <translation>意見或建議</translation>
    </message>
    <message>
        <source>访问作者网站    </source>
        <translation>瀏覽作者網站    </translation>
    </message>
    <message>
        <source>跟读练习</source>
        <translation>跟讀練習</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>功能</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>朗读全文</source>
        <translation>朗讀全文</translation>
    </message>
    <message>
        <source>请在此输入需要发音的文字。</source>
        <translation>請在此輸入要發音的文字。</translation>
    </message>
    <message>
        <source>发音列表</source>
        <translation>發音列表</translation>
    </message>
    <message>
        <source>转换已取消</source>
        <translation>已取消轉換</translation>
    </message>
    <message>
        <source>正在转换… %1%（F6 取消）</source>
        <translation>正在轉換… %1%（F6 取消）</translation>
    </message>
    <message>
        <source>转换失败</source>
        <translation>轉換失敗</translation>
    </message>
    <message>
        <source>系统数据库文件的词语表损坏，现逐字注音和朗读，请重新安装软件！</source>
        <translation>系統資料庫檔案的詞語表已損毀，現改為逐字注音和朗讀，請重新安裝軟體！</translation>
    </message>
    <message>
        <source>正常速度</source>
        <translation>正常速度</translation>
    </message>
    <message>
        <source>慢速</source>
        <translation>慢速</translation>
    </message>
    <message>
        <source>朗读速度</source>
        <translation>朗讀速度</translation>
    </message>
    <message>
        <source>停止朗读</source>
        <comment>tool button, as narrow as the other two</comment>
        <translation>停止朗讀</translation>
    </message>
    <message>
        <source>阅读视图</source>
        <translation>閱讀視圖</translation>
    </message>
    <message>
        <source>拼音方案</source>
        <translation>拼音方案</translation>
    </message>
    <message>
        <source>没有可注音的汉字</source>
        <translation>沒有可注音的漢字</translation>
    </message>
    <message>
        <source>已取消，仍显示上次结果</source>
        <translation>已取消，仍顯示上次結果</translation>
    </message>
    <message>
        <source>听辨练习</source>
        <translation>聽辨練習</translation>
    </message>
    <message>
        <source>导出 Anki 学习卡片…</source>
        <translation>匯出 Anki 學習卡片…</translation>
    </message>
    <message>
        <source>我的读音更正…</source>
        <translation>我的讀音更正…</translation>
    </message>
    <message>
        <source>更正读音…</source>
        <translation>更正讀音…</translation>
    </message>
</context>
<context>
    <name>voxlinga::MakerLinks</name>
    <message>
        <source>软件用户意见或建议</source>
        <translation>軟體使用者意見或建議</translation>
    </message>
    <message>
        <source>网址不是 http 或 https 地址，未打开。</source>
        <translation>網址不是 http 或 https 位址，未開啟。</translation>
    </message>
    <message>
        <source>邮件地址无效，未打开。</source>
        <translation>郵件位址無效，未開啟。</translation>
    </message>
</context>
<context>
    <name>voxlinga::PracticeWindow</name>
    <message>
        <source>第%1声</source>
        <translation>第%1聲</translation>
    </message>
    <message>
        <source>跟读练习</source>
        <translation>跟讀練習</translation>
    </message>
    <message>
        <source>播放示范 (空格)</source>
        <translation>播放示範 (空白鍵)</translation>
    </message>
    <message>
        <source>录我的声音 (R)</source>
        <translation>錄下我的聲音 (R)</translation>
    </message>
    <message>
        <source>播放我的录音 (M)</source>
        <translation>播放我的錄音 (M)</translation>
    </message>
    <message>
        <source>← 上一个</source>
        <translation>← 上一個</translation>
    </message>
    <message>
        <source>下一个 →</source>
        <translation>下一個 →</translation>
    </message>
    <message>
        <source>重新设定我的音域</source>
        <translation>重新設定我的音域</translation>
    </message>
    <message>
        <source>请说…… 说完停一下，录音会自动结束。</source>
        <translation>請說…… 說完停一下，錄音會自動結束。</translation>
    </message>
    <message>
        <source>设定音域 %1 / 3</source>
        <translation>設定音域 %1 / 3</translation>
    </message>
    <message>
        <source>声音库里没有 %1 的录音，只能看到标准调形。</source>
        <translation>聲音庫裡沒有 %1 的錄音，只能看到標準調形。</translation>
    </message>
    <message>
        <source>无法分析音高：%1</source>
        <translation>無法分析音高：%1</translation>
    </message>
    <message>
        <source>正在打开录音……</source>
        <translation>正在開啟錄音……</translation>
    </message>
    <message>
        <source>先认识你的音域：请依次读出 詩 si1、試 si3、時 si4，每读一个按一次“录我的声音”。</source>
        <translation>先認識你的音域：請依次讀出 詩 si1、試 si3、時 si4，每讀一個按一次「錄下我的聲音」。</translation>
    </message>
    <message>
        <source>音域未能保存：%1</source>
        <translation>音域未能儲存：%1</translation>
    </message>
    <message>
        <source>听到了声音，但没有听到清楚的元音（太短或只有噪音）。请再读一次，把元音拉长一点。</source>
        <translation>聽到了聲音，但聽不出清楚的母音（太短或只有雜音）。請再讀一次，把母音拉長一點。</translation>
    </message>
    <message>
        <source>好。下一个：请读 %1 %2。</source>
        <translation>好。下一個：請讀 %1 %2。</translation>
    </message>
    <message>
        <source>你的音域已记下：%1 Hz 到 %2 Hz。现在可以跟读了。</source>
        <translation>已記下你的音域：%1 Hz 至 %2 Hz。現在可以跟讀了。</translation>
    </message>
    <message>
        <source>听到 %1 —— 对了！</source>
        <translation>聽到 %1 —— 對了！</translation>
    </message>
    <message>
        <source>第1个音节</source>
        <translation>第1個音節</translation>
    </message>
    <message>
        <source>第2个音节</source>
        <translation>第2個音節</translation>
    </message>
    <message>
        <source>第3个音节</source>
        <translation>第3個音節</translation>
    </message>
    <message>
        <source>第4个音节</source>
        <translation>第4個音節</translation>
    </message>
    <message>
        <source>第5个音节</source>
        <translation>第5個音節</translation>
    </message>
    <message>
        <source>第6个音节</source>
        <translation>第6個音節</translation>
    </message>
    <message>
        <source>第7个音节</source>
        <translation>第7個音節</translation>
    </message>
    <message>
        <source>第8个音节</source>
        <translation>第8個音節</translation>
    </message>
    <message>
        <source>不是粤语的声调：从%1降到%2</source>
        <translation>不是粵語的聲調：從%1降到%2</translation>
    </message>
    <message>
        <source>不是粤语的声调：从%1升到%2</source>
        <translation>不是粵語的聲調：從%1升到%2</translation>
    </message>
    <message>
        <source>不是粤语的声调：一直停在%1</source>
        <translation>不是粵語的聲調：一直停在%1</translation>
    </message>
    <message>
        <source>（不在文中词语里）</source>
        <translation>（不在文中詞語裡）</translation>
    </message>
    <message>
        <source>没能听出这个词的每个音节。请再读一次，每个音节都读清楚。</source>
        <translation>沒能聽出這個詞的每個音節。請再讀一次，每個音節都讀清楚。</translation>
    </message>
    <message>
        <source>：</source>
        <translation>：</translation>
    </message>
    <message>
        <source>听到%1，应为%2</source>
        <translation>聽到%1，應為%2</translation>
    </message>
    <message>
        <source>；</source>
        <translation>；</translation>
    </message>
    <message>
        <source>听到 %1，应该是 %2。</source>
        <translation>聽到 %1，應該是 %2。</translation>
    </message>
</context>
<context>
    <name>voxlinga::ReadingView</name>
    <message>
        <source>按 F2 转换上面的文字后，这里逐字显示它的读音。</source>
        <translation>按 F2 轉換上面的文字後，這裡逐字顯示它的讀音。</translation>
    </message>
    <message>
        <source>变调：这个字本读 %1，在这里读 %2</source>
        <translation>變調：這個字本讀 %1，在這裡讀 %2</translation>
    </message>
    <message>
        <source>其他读音：%1（右键单击可听）</source>
        <translation>其他讀音：%1（按右鍵可聽）</translation>
    </message>
    <message>
        <source>听 %1</source>
        <translation>聽 %1</translation>
    </message>
    <message>
        <source>（这里的读音）</source>
        <translation>（這裡的讀音）</translation>
    </message>
    <message>
        <source>（少用）</source>
        <translation>（少用）</translation>
    </message>
    <message>
        <source>朗读这个词	Ctrl+Shift+单击</source>
        <translation>朗讀這個詞	Ctrl+Shift+按一下</translation>
    </message>
    <message>
        <source>从这里朗读到最后</source>
        <translation>從這裡朗讀到最後</translation>
    </message>
    <message>
        <source>更正读音…</source>
        <translation>更正讀音…</translation>
    </message>
</context>
<context>
    <name>voxlinga::ReadingWindow</name>
    <message>
        <source>阅读视图</source>
        <translation>閱讀視圖</translation>
    </message>
    <message>
        <source>打印…</source>
        <translation>列印…</translation>
    </message>
    <message>
        <source>保存为 PDF…</source>
        <translation>儲存為 PDF…</translation>
    </message>
    <message>
        <source>保存为网页…</source>
        <translation>儲存為網頁…</translation>
    </message>
    <message>
        <source>声调颜色</source>
        <translation>聲調顏色</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>原始大小</source>
        <translation>原始大小</translation>
    </message>
    <message>
        <source>阅读</source>
        <translation>閱讀</translation>
    </message>
    <message>
        <source>保存为 PDF</source>
        <translation>儲存為 PDF</translation>
    </message>
    <message>
        <source>PDF 文档 (*.pdf)</source>
        <translation>PDF 文件 (*.pdf)</translation>
    </message>
    <message>
        <source>保存为网页</source>
        <translation>儲存為網頁</translation>
    </message>
    <message>
        <source>网页 (*.html *.htm)</source>
        <translation>網頁 (*.html *.htm)</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>列印</translation>
    </message>
    <message>
        <source>无法打印。</source>
        <translation>無法列印。</translation>
    </message>
    <message>
        <source>导出 Anki 卡片…</source>
        <translation>匯出 Anki 卡片…</translation>
    </message>
    <message>
        <source>无法打印：%1</source>
        <translation>無法列印：%1</translation>
    </message>
</context>
<context>
    <name>voxlinga::Romanisation</name>
    <message>
        <source>粤拼</source>
        <translation>粵拼</translation>
    </message>
    <message>
        <source>耶鲁拼音</source>
        <translation>耶魯拼音</translation>
    </message>
    <message>
        <source>教院式拼音</source>
        <translation>教院式拼音</translation>
    </message>
    <message>
        <source>广州话拼音方案</source>
        <translation>廣州話拼音方案</translation>
    </message>
    <message>
        <source>国际音标</source>
        <translation>國際音標</translation>
    </message>
</context>
<context>
    <name>voxlinga::Sound</name>
    <message>
        <source>录音没有结束：声音服务器没有响应。请确认 PulseAudio 或 PipeWire 正在运行，再试一次。</source>
        <translation>錄音沒有結束：音效伺服器沒有回應。請確認 PulseAudio 或 PipeWire 正在執行，再試一次。</translation>
    </message>
    <message>
        <source>无法录音：PulseAudio 客户端库未能载入（%1）。请安装 libpulse0。</source>
        <translation>無法錄音：無法載入 PulseAudio 用戶端程式庫（%1）。請安裝 libpulse0。</translation>
    </message>
    <message>
        <source>无法录音：找不到声音输入（%1）。请接上麦克风，并确认 PulseAudio 或 PipeWire 正在运行。</source>
        <translation>無法錄音：找不到音訊輸入（%1）。請接上麥克風，並確認 PulseAudio 或 PipeWire 正在執行。</translation>
    </message>
    <message>
        <source>录音时声音服务器断开了（%1）。</source>
        <translation>錄音時音效伺服器中斷了連線（%1）。</translation>
    </message>
    <message>
        <source>没有听到声音。请靠近麦克风，在按下“录音”后清楚地读出音节；也请检查系统的输入设备是否选对、是否静音。</source>
        <translation>沒有聽到聲音。請靠近麥克風，按下「錄下我的聲音」後清楚地讀出音節；也請檢查系統的輸入裝置是否選對、是否靜音。</translation>
    </message>
    <message>
        <source>无法播放声音：PulseAudio 客户端库未能载入（%1）。请安装 libpulse0。</source>
        <translation>無法播放聲音：無法載入 PulseAudio 用戶端程式庫（%1）。請安裝 libpulse0。</translation>
    </message>
    <message>
        <source>播放音节时声音服务器断开了（%1）。请确认 PulseAudio 或 PipeWire 正在运行；再播放音节时会重新连接。</source>
        <translation>播放音節時音效伺服器中斷了連線（%1）。請確認 PulseAudio 或 PipeWire 正在執行；再次播放音節時會重新連線。</translation>
    </message>
    <message>
        <source>无法播放声音：声音服务器没有应答（%1）。请确认 PulseAudio 或 PipeWire 正在运行。</source>
        <translation>無法播放聲音：音效伺服器沒有回應（%1）。請確認 PulseAudio 或 PipeWire 正在執行。</translation>
    </message>
</context>
<context>
    <name>voxlinga::StudyCardsExport</name>
    <message>
        <source>导出 Anki 学习卡片</source>
        <translation>匯出 Anki 學習卡片</translation>
    </message>
    <message>
        <source>没有可以做成卡片的词语：请先转换含有汉字的文本。</source>
        <translation>沒有可以做成卡片的詞語：請先轉換含有漢字的文本。</translation>
    </message>
    <message>
        <source>粤语词语</source>
        <translation>粵語詞語</translation>
    </message>
    <message>
        <source>Anki 卡片包 (*.apkg)</source>
        <translation>Anki 卡片包 (*.apkg)</translation>
    </message>
    <message>
        <source>正在制作卡片和声音…</source>
        <translation>正在製作卡片和聲音…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>voxlinga::UserReadings</name>
    <message>
        <source>应为字词、制表符和读音，或再加制表符和频率</source>
        <translation>應為字詞、定位字元和讀音，或再加定位字元和頻率</translation>
    </message>
    <message>
        <source>“%1”不是频率（整数）</source>
        <translation>「%1」不是頻率（整數）</translation>
    </message>
    <message>
        <source>字词是空的，或不是 UTF-8</source>
        <translation>字詞是空的，或不是 UTF-8</translation>
    </message>
    <message>
        <source>“%1”需要每字一个音节，以空格分开</source>
        <translation>「%1」需要每字一個音節，以空格分開</translation>
    </message>
    <message>
        <source>“%1”不是带声调的粤拼音节</source>
        <translation>「%1」不是帶聲調的粵拼音節</translation>
    </message>
    <message>
        <source>读音更正文件第 %1 行有误，已跳过</source>
        <translation>讀音更正檔案第 %1 行有誤，已略過</translation>
    </message>
    <message>
        <source>“%1”有 %2 个字，需要同样多个音节，以空格分开。</source>
        <translation>「%1」有 %2 個字，需要同樣多個音節，以空格分開。</translation>
    </message>
    <message>
        <source>音库里没有“%1”这个音节，不能用它更正读音。</source>
        <translation>音庫裡沒有「%1」這個音節，不能用它更正讀音。</translation>
    </message>
    <message>
        <source>没有文件 %1。</source>
        <translation>沒有檔案 %1。</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>無法讀取 %1：%2</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>“%1”：音库里没有“%2”这个音节</source>
        <translation>「%1」：音庫裡沒有「%2」這個音節</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>無法寫入 %1：%2</translation>
    </message>
    <message>
        <source>读音更正无法保存：%1</source>
        <translation>讀音更正無法儲存：%1</translation>
    </message>
</context>
<context>
    <name>voxlinga::UserReadingsDialog</name>
    <message>
        <source>我的读音更正</source>
        <translation>我的讀音更正</translation>
    </message>
    <message>
        <source>字词</source>
        <translation>字詞</translation>
    </message>
    <message>
        <source>读音</source>
        <translation>讀音</translation>
    </message>
    <message>
        <source>撤销所选更正</source>
        <translation>撤銷所選更正</translation>
    </message>
    <message>
        <source>导入…</source>
        <translation>匯入…</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>匯出…</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>导入读音更正</source>
        <translation>匯入讀音更正</translation>
    </message>
    <message>
        <source>读音更正 (*.tsv)</source>
        <translation>讀音更正 (*.tsv)</translation>
    </message>
    <message>
        <source>导出读音更正</source>
        <translation>匯出讀音更正</translation>
    </message>
    <message>
        <source>以下各行没有导入：
%1</source>
        <translation>以下各行沒有匯入：
%1</translation>
    </message>
</context>
<context>
    <name>voxlinga::VoxlingaApplication</name>
    <message>
        <source>发生了未知错误</source>
        <translation>發生了不明錯誤</translation>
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
        <translation>用法：voxlinga [--help | --version]

學習粵語發音：貼上中文文字，按 F2 看每個字的粵拼音節，
按按鈕聽一個讀音，按 F5 聽全文朗讀。不加選項時開啟主視窗。

  --help     顯示這段說明後結束
  --version  顯示版本後結束

使用手冊：man voxlinga
</translation>
    </message>
</context>
</TS>
