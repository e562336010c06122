#pragma once

#include <QWidget>

#include <vector>

namespace voxlinga {

// A status bar of fixed-width sunken panels; a click reports the panel under it.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    void setPanels(const std::vector<int>& widths, const QStringList& texts);
    int panelCount() const { return int(m_widths.size()); }
    QString panelText(int index) const { return m_texts.value(index); }
    void setPanelText(int index, const QString& text);

    // Where panel `index` is drawn: each spans its width, the last one to the bar's right edge.
    QRect panelRect(int index) const;
    // The panel under x, the last one reaching on past the right edge; -1 left of every panel.
    int panelAt(int x) const;

signals:
    void panelClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<int> m_widths;
    QStringList m_texts;
};

} // namespace voxlinga
