#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace voxlinga {

struct InstallationSettings;

// The About window: the maker's brand, the program's name, nature and version.
// Modeless and owned by the main window, yet a window of its own; closing it
// only hides it, so it lives as long as the main window. It has no shortcuts,
// so the application-wide ones (Esc included) act while it is active.
class AboutDialog : public QWidget {
    Q_OBJECT

public:
    // programPath is the file whose version note is shown, normally the running program.
    AboutDialog(QWidget* mainWindow, const InstallationSettings& installation, const QString& programPath);

    // The details composed as the window shows, exactly: eight lines joined by single "\r".
    // Their label shows the same lines as rich text with real line breaks, since
    // QLabel draws no break for a lone carriage return.
    QString detailsText() const { return m_detailsText; }

public slots:
    // A click on the window, its picture, its brand or its details closes it.
    void closeOnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void composeDetails();

    QString m_programPath;
    QString m_makerName;
    QString m_feedbackAddress;
    QString m_webSiteText;
    QString m_makerNotice;
    QString m_detailsText;
    bool m_pressed = false;

    QLabel* m_picture = nullptr;
    QLabel* m_details = nullptr;
    QLabel* m_brandShadow = nullptr;
    QLabel* m_brand = nullptr;
};

} // namespace voxlinga
