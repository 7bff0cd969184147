// A static control shown as a hyperlink: a click opens its target through
// the desktop; a failure says "Can't open link (%d)". Tests:
// tests/test_hyperlink.cpp.
#pragma once

#include <QLabel>

#include <functional>

namespace QVXCtrl {

class CHyperLink : public QLabel
{
public:
    explicit CHyperLink(QWidget* parent = nullptr);
    void SetURL(const QString& url);
    QString GetURL() const { return m_url; }
    // Opens the target; false (after the message) when it cannot be opened.
    bool GoToURL();
    // Replaces the desktop's opener (tests); null restores it.
    using Opener = std::function<bool(const QString&)>;
    static void SetOpener(Opener opener);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_url;
};

} // namespace QVXCtrl
