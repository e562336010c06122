#include "ReadingWindow.h"

#include "Fonts.h"
#include "HtmlExport.h"
#include "MessageBoxes.h"
#include "ObjectNames.h"
#include "PrintExport.h"
#include "PrintModule.h"
#include "ProgramFolder.h"
#include "ReadingView.h"
#include "SharedLibrary.h"
#include "StudyCardsExport.h"
#include "ToneColours.h"

#include <QAction>
#include <QBuffer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <stdexcept>

namespace voxlinga {
namespace {

// The printed characters' size, in points, for each pixel of the view's.
constexpr qreal kPrintPointsPerPixel = 0.6;

QAction* addCommand(QWidget* window, QToolBar* bar, const char* name, const QString& caption,
                    const QList<QKeySequence>& keys)
{
    auto* action = new QAction(caption, window);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    if (!keys.isEmpty())
        action->setToolTip(QStringLiteral("%1 (%2)").arg(caption, keys.front().toString(QKeySequence::NativeText)));
    window->addAction(action);
    bar->addAction(action);
    return action;
}

} // namespace

ReadingWindow::ReadingWindow(ReadingSession& session, const QString& settingsPath, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_settings(settingsPath)
{
    setObjectName(QLatin1String(objectName::readingWindow));
    setWindowTitle(tr("阅读视图"));
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QLatin1String(objectName::readingToolBar));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_view = new ReadingView(session, this);
    m_view->setObjectName(QLatin1String(objectName::readingView));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view);

    QAction* print = addCommand(this, m_toolBar, objectName::readingPrintAction, tr("打印…"), {QKeySequence::Print});
    QAction* pdf = addCommand(this, m_toolBar, objectName::readingPdfAction, tr("保存为 PDF…"),
                              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    QAction* html = addCommand(this, m_toolBar, objectName::readingHtmlAction, tr("保存为网页…"),
                               {QKeySequence(Qt::CTRL | Qt::Key_S)});
    QAction* cards = addCommand(this, m_toolBar, objectName::readingStudyCardsAction, tr("导出 Anki 卡片…"), {});
    m_toolBar->addSeparator();
    m_toneColoursAction =
        addCommand(this, m_toolBar, objectName::readingToneColoursAction, tr("声调颜色"), {QKeySequence(Qt::Key_F9)});
    m_toneColoursAction->setCheckable(true);
    QAction* legend = m_toolBar->addWidget(toneLegend());
    m_toolBar->addSeparator();
    QAction* zoomIn = addCommand(this, m_toolBar, objectName::readingZoomInAction, tr("放大"),
                                 {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* zoomOut =
        addCommand(this, m_toolBar, objectName::readingZoomOutAction, tr("缩小"), {QKeySequence::ZoomOut});
    QAction* zoomReset = addCommand(this, m_toolBar, objectName::readingZoomResetAction, tr("原始大小"),
                                    {QKeySequence(Qt::CTRL | Qt::Key_0)});
    connect(print, &QAction::triggered, this, &ReadingWindow::print);
    connect(pdf, &QAction::triggered, this, &ReadingWindow::askSavePdf);
    connect(html, &QAction::triggered, this, &ReadingWindow::askSaveHtml);
    connect(cards, &QAction::triggered, this, [this] {
        askExportStudyCards(this, m_session, {0, m_session.conversion().playListSize()});
    });
    connect(zoomIn, &QAction::triggered, m_view, &ReadingView::zoomIn);
    connect(zoomOut, &QAction::triggered, m_view, &ReadingView::zoomOut);
    connect(zoomReset, &QAction::triggered, this, [this] { m_view->setTextSize(ReadingView::kDefaultTextSize); });

    // As the learner left it.
    m_view->setTextSize(
        m_settings.readTextSize(ViewSettings::TextPlace::ReadingView).value_or(ReadingView::kDefaultTextSize));
    const bool colours = m_settings.readToneColours();
    m_view->setToneColours(colours);
    m_toneColoursAction->setChecked(colours);
    legend->setVisible(colours);
    connect(m_toneColoursAction, &QAction::toggled, legend, &QAction::setVisible);
    connect(m_toneColoursAction, &QAction::toggled, this, [this](bool on) {
        m_view->setToneColours(on);
        writeSetting([this, on] { m_settings.writeToneColours(on); });
    });
    connect(m_view, &ReadingView::textSizeChanged, this, [this](int pixels) {
        writeSetting([this, pixels] { m_settings.writeTextSize(ViewSettings::TextPlace::ReadingView, pixels); });
    });
    resize(760, 560);
    if (const auto geometry = m_settings.readViewGeometry()) {
        // Only where some screen still shows it: a monitor unplugged since does not hide it.
        const QRect frame = *geometry;
        bool seen = false;
        for (const QScreen* screen : QGuiApplication::screens())
            seen = seen || screen->availableGeometry().intersects(frame.adjusted(0, 0, 0, -frame.height() + 40));
        resize(frame.size());
        if (seen)
            move(frame.topLeft());
    } else if (parent) {
        move(parent->frameGeometry().topRight() + QPoint(16, 0));
    }
}

QLabel* ReadingWindow::toneLegend()
{
    // Each tone's digit in its colour, so the colours can be learnt.
    auto* legend = new QLabel(this);
    legend->setObjectName(QLatin1String(objectName::readingToneLegend));
    legend->setTextFormat(Qt::RichText);
    legend->setContentsMargins(6, 0, 6, 0);
    m_legend = legend;
    paintLegend();
    return legend;
}

void ReadingWindow::paintLegend()
{
    const Background background = backgroundOf(m_view->palette());
    QString digits;
    for (int tone = 1; tone <= 6; ++tone)
        digits += QStringLiteral("<span style=\"color:%1\"><b>%2</b></span> ")
                      .arg(toneColour(tone, background).name())
                      .arg(tone);
    m_legend->setText(digits.trimmed());
}

void ReadingWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A desktop switched to dark, or back: the legend's colours follow the view's.
    if (event->type() == QEvent::PaletteChange && m_legend)
        paintLegend();
}

QString ReadingWindow::documentTitle() const
{
    // The text's first words name it, as a document is named by its first line.
    const QString text = m_session.reading().text().simplified();
    return text.isEmpty() ? tr("阅读视图") : text.left(24);
}

QString ReadingWindow::suggestedPath(const QString& suffix) const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(tr("阅读") + suffix);
}

void ReadingWindow::writeSetting(const std::function<void()>& write)
{
    try {
        write();
    } catch (const std::exception& error) {
        // The choice still holds until the program ends.
        showWarning(this, error);
    }
}

void ReadingWindow::savePdf(const QString& path) const
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    const RubyStyle style = printStyle(songFont(12), m_view->textSize() * kPrintPointsPerPixel, m_view->toneColours());
    writeReadingPdf(m_session.reading(), style, m_session.spelling(), documentTitle(), pdf);
    saveWhole(path, pdf.data());
}

void ReadingWindow::saveHtml(const QString& path) const
{
    HtmlOptions options;
    options.title = documentTitle();
    options.toneColours = m_view->toneColours();
    options.spelling = m_session.spelling();
    saveWhole(path, readingHtml(m_session.reading(), options).toUtf8());
}

void ReadingWindow::askSavePdf()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("保存为 PDF"), suggestedPath(QStringLiteral(".pdf")),
                                                      tr("PDF 文档 (*.pdf)"));
    if (path.isEmpty())
        return;
    try {
        savePdf(path);
    } catch (const std::exception& error) {
        showWarning(this, error);
    }
}

void ReadingWindow::askSaveHtml()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("保存为网页"), suggestedPath(QStringLiteral(".html")),
                                                      tr("网页 (*.html *.htm)"));
    if (path.isEmpty())
        return;
    try {
        saveHtml(path);
    } catch (const std::exception& error) {
        showWarning(this, error);
    }
}

void ReadingWindow::print()
{
    printModule::Print printWith = nullptr;
    try {
        // Kept open once opened, for the rest of the run.
        static const SharedLibrary module({besideProgram(printModule::kFileName).c_str()});
        module.resolve(printWith, printModule::kFunctionName);
    } catch (const SharedLibraryError& error) {
        showMessage(this, {QMessageBox::Warning, QCoreApplication::applicationName(),
                           tr("无法打印：%1").arg(QString::fromLocal8Bit(error.what()))});
        return;
    }
    const auto paint = [](QPagedPaintDevice& printer, void* context) {
        const auto* window = static_cast<const ReadingWindow*>(context);
        const RubyStyle style =
            printStyle(songFont(12), window->m_view->textSize() * kPrintPointsPerPixel, window->m_view->toneColours());
        return paintPages(window->m_session.reading(), style, window->m_session.spelling(), printer);
    };
    if (printWith(this, tr("打印"), documentTitle(), paint, this) == printModule::Failed)
        showMessage(this, {QMessageBox::Warning, QCoreApplication::applicationName(), tr("无法打印。")});
}

void ReadingWindow::saveGeometrySettings()
{
    const QPoint frame = windowHandle() ? windowHandle()->framePosition() : pos();
    writeSetting([this, frame] { m_settings.writeViewGeometry(QRect(frame, size())); });
}

void ReadingWindow::closeEvent(QCloseEvent* event)
{
    saveGeometrySettings();
    QWidget::closeEvent(event);
}

} // namespace voxlinga
