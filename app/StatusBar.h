#pragma once

#include <QWidget>

#include <vector>

namespace voxlinga {

// A status bar of fixed-width sunken panels whose clicks report the x position,
// so the window can find the panel the way its users expect.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    void setPanels(const std::vector<int>& widths, const QStringList& texts);
    const std::vector<int>& panelWidths() const { return m_widths; }
    QString panelText(int index) const { return m_texts.value(index); }

signals:
    void clicked(int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<int> m_widths;
    QStringList m_texts;
};

} // namespace voxlinga
