#include <configeditor/ConfigPanels.h>

#include <configeditor/ConfigSummary.h>
#include <configeditor/ConfigView.h>

#include <platform/win/ui/Mnemonics.h>
#include <resources/manager/configeditor_ids.h>

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>
#include <map>

namespace {

QString Q(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.qt();
}

QColor Argb(QRgb value)
{
    return QColor::fromRgba(value);
}

QFont Font(const char* face, int points, bool bold)
{
    QFont font(QString::fromLatin1(face));
    font.setPointSize(points);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

// ---- CConfigBaseWnd ----

CConfigBaseWnd::CConfigBaseWnd(CConfigView* view, int kind, int width, int height)
    : m_view(view), m_kind(kind), m_width(width), m_height(height)
{
    m_fonts[0] = Font("Verdana", 18, false);
    m_fonts[1] = Font("Verdana", 9, false);
    m_fonts[2] = Font("Tahoma", 8, false);
    m_textColors[0] = Argb(0xFFD7F3FE);
    m_textColors[1] = Argb(0xFFA9E4FC);
    m_textColors[2] = Argb(0xFF8DC0DA);
}

CConfigBaseWnd::~CConfigBaseWnd()
{
    QWidget* widget = Detach();
    delete widget;
}

BOOL CConfigBaseWnd::CreatePanel(DWORD style)
{
    QWidget* parent = m_view ? m_view->GetWidget() : nullptr;
    if (!parent || GetWidget())
        return FALSE;
    auto* widget = new QWidget(parent);
    widget->setObjectName(QString::number(m_kind));
    widget->setWindowTitle(QStringLiteral("TavexRecorderUIWnd"));
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setGeometry(0, 0, m_width, m_height);
    if (!SubclassWindow(widget)) {
        delete widget;
        return FALSE;
    }
    CreateFonts();
    if (style & WS_VISIBLE)
        widget->show();
    return TRUE;
}

void CConfigBaseWnd::CreateFonts() {}

QPushButton* CConfigBaseWnd::GetButton() const
{
    return qobject_cast<QPushButton*>(m_button.GetWidget());
}

void CConfigBaseWnd::CreateButton(UINT textId)
{
    auto* button = new QPushButton(Q(textId), GetWidget());
    button->setObjectName(QStringLiteral("1"));
    button->setAutoDefault(false);
    tavex::win::RemoveQtMnemonic(button);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    button->setFont(font);
    const QFontMetrics metrics(font);
    const QString shown = Q(textId).remove(QLatin1Char('&'));
    button->resize(metrics.horizontalAdvance(shown) + 16, metrics.height() + 10);
    m_button.Attach(button);
    QObject::connect(button, &QPushButton::clicked, button, [this] {
        OnButtonClicked();
        if (QPushButton* b = GetButton())
            b->setFocus();
    });
    button->show();
}

void CConfigBaseWnd::ClickButton()
{
    if (QPushButton* button = GetButton(); button && button->isEnabled())
        button->click();
}

void CConfigBaseWnd::SetState(int arg)
{
    if (QPushButton* button = GetButton())
        button->setEnabled(arg == 0);
}

void CConfigBaseWnd::Refresh(int flags)
{
    (void)flags;
    if (GetWidget())
        GetWidget()->update();
}

void CConfigBaseWnd::CollectMnemonicControls(std::vector<CWnd*>& controls)
{
    if (!GetWidget())
        return;
    controls.push_back(this);
    if (m_button.GetWidget())
        controls.push_back(&m_button);
}

bool CConfigBaseWnd::HandleMnemonic(CWnd* control, UINT key)
{
    (void)key;
    if (control != &m_button || !GetButton() || !GetButton()->isEnabled())
        return false;
    ClickButton();
    return true;
}

bool CConfigBaseWnd::OnEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(GetWidget());
        painter.setRenderHint(QPainter::TextAntialiasing);
        Paint(painter);
        return true;
    }
    case QEvent::Resize:
        if (QPushButton* button = GetButton()) {
            const QSize size = GetWidget()->size();
            button->move(size.width() - 13 - button->width(), size.height() - 5 - button->height());
        }
        return false;
    case QEvent::FocusIn:
        if (QPushButton* button = GetButton(); button && button->isEnabled())
            button->setFocus();
        return false;
    default:
        return CWnd::OnEvent(event);
    }
}

// ---- CStudyNameWnd ----

CStudyNameWnd::CStudyNameWnd(CConfigView* view) : CConfigBaseWnd(view, kPanelStudyName, 553, 98) {}

QStringList CStudyNameWnd::GetShownTexts() const
{
    return {m_view->GetStudy().GetStudyName().qt(), m_view->GetStudy().GetStudyDescription().qt()};
}

void CStudyNameWnd::Paint(QPainter& painter)
{
    const QRect area = GetWidget()->rect();
    QLinearGradient gradient(0, 0, 0, area.height());
    gradient.setColorAt(0, QColor(60, 170, 217));
    gradient.setColorAt(1, QColor(60, 126, 192));
    painter.fillRect(area, gradient);
    const QStringList texts = GetShownTexts();
    painter.setFont(m_fonts[0]);
    painter.setPen(m_textColors[0]);
    const QFontMetrics nameMetrics(m_fonts[0]);
    painter.drawText(QPoint(12, 12 + nameMetrics.ascent()),
                     nameMetrics.elidedText(texts[0], Qt::ElideRight, std::max(0, area.width() - 24)));
    painter.setFont(m_fonts[1]);
    painter.setPen(m_textColors[1]);
    const QFontMetrics metrics(m_fonts[1]);
    const int top = 12 + 35;
    const int lines = std::max(0, (area.height() - top) / std::max(1, metrics.lineSpacing()));
    const QRect box(15, top, std::max(0, area.width() - 27), lines * metrics.lineSpacing());
    painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, texts[1]);
}

// ---- CStudyDetailsWnd ----

CStudyDetailsWnd::CStudyDetailsWnd(CConfigView* view, bool readOnly)
    : CConfigBaseWnd(view, kPanelStudyDetails, 553, 119)
{
    m_readOnly = readOnly;
    m_fonts[0] = Font("Verdana", 10, true);
    m_fonts[1] = Font("Verdana", 8, true);
    m_fonts[2] = Font("Verdana", 8, false);
    m_textColors[0] = Argb(0xFF488AA4);
    m_textColors[1] = Argb(0xFF3D7790);
    m_textColors[2] = Argb(0xFF317189);
}

BOOL CStudyDetailsWnd::CreatePanel(DWORD style)
{
    if (!CConfigBaseWnd::CreatePanel(style))
        return FALSE;
    CreateButton(m_readOnly ? IDS_VIEW_STUDY_DETAILS : IDS_MODIFY_STUDY_DETAILS);
    return TRUE;
}

int CStudyDetailsWnd::CaptionHeight() const
{
    return 22;
}

QStringList CStudyDetailsWnd::ColumnItems(int column) const
{
    QVXSorvaStudyConfig& study = m_view->GetStudy();
    QStringList items;
    if (column == 0) {
        std::map<LONG, QString> byPosition;
        CMarkerMap::POSITION at = study.m_markers.GetStartPosition();
        while (at) {
            DWORD type = 0;
            _MARKER marker;
            study.m_markers.GetNextAssoc(at, type, marker);
            byPosition.emplace(marker.ListCtrlPosition,
                               QStringLiteral("%1 - %2").arg(MarkerTypeName(type).qt(), marker.Definition.qt()));
        }
        for (const auto& [position, text] : byPosition)
            items << text;
    } else if (column == 1) {
        CArray<LONG, LONG> ids;
        study.GetTaskIds(ids);
        for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
            CString name;
            study.GetTaskName(ids[i], name);
            items << name.qt();
        }
    } else {
        const DWORD type = study.m_survey.GetType();
        items << Q(type == 1 ? IDS_SUS_SURVEY : type == 2 ? IDS_CUSTOM_SURVEY : IDS_NO_SURVEY);
    }
    return items;
}

int CStudyDetailsWnd::LinesThatFit() const
{
    const QWidget* widget = GetWidget();
    const int height = widget ? widget->height() : m_height;
    const QFontMetrics heading(m_fonts[1]);
    const QFontMetrics item(m_fonts[2]);
    const int top = CaptionHeight() + 5 + heading.height() + 5;
    return std::max(0, (height - top) / std::max(1, item.lineSpacing()));
}

QStringList CStudyDetailsWnd::GetColumnLines(int column) const
{
    const QStringList items = ColumnItems(column);
    const int n = LinesThatFit();
    if (items.size() <= n)
        return items;
    QStringList shown = items.mid(0, std::max(0, n - 1));
    shown << QStringLiteral("(...)");
    return shown;
}

QStringList CStudyDetailsWnd::GetShownTexts() const
{
    QStringList texts{Q(IDS_STUDY_DETAILS)};
    const UINT headings[] = {IDS_MARKER_DEFINITIONS_HEADING, IDS_TASK_DEFINITIONS_HEADING, IDS_SURVEY_HEADING};
    for (int column = 0; column < 3; ++column)
        texts << Q(headings[column]) << GetColumnLines(column);
    return texts;
}

void CStudyDetailsWnd::Paint(QPainter& painter)
{
    const QRect area = GetWidget()->rect();
    const int band = CaptionHeight();
    QLinearGradient caption(0, 0, area.width(), 0);
    caption.setColorAt(0, QColor(217, 241, 250));
    caption.setColorAt(1, QColor(173, 224, 245));
    painter.fillRect(QRect(0, 0, area.width(), band), caption);
    QLinearGradient below(0, band, 0, area.height());
    below.setColorAt(0, QColor(173, 224, 245));
    below.setColorAt(1, Qt::white);
    painter.fillRect(QRect(0, band, area.width(), area.height() - band), below);
    painter.setPen(QColor(173, 224, 245));
    painter.drawLine(0, band - 1, area.width(), band - 1);

    painter.setFont(m_fonts[0]);
    painter.setPen(m_textColors[0]);
    const QFontMetrics title(m_fonts[0]);
    painter.drawText(QRect(5, 0, area.width() - 10, band), Qt::AlignVCenter | Qt::AlignLeft,
                     title.elidedText(Q(IDS_STUDY_DETAILS), Qt::ElideRight, area.width() - 10));

    const int column = (area.width() - 10) / 3;
    const UINT headings[] = {IDS_MARKER_DEFINITIONS_HEADING, IDS_TASK_DEFINITIONS_HEADING, IDS_SURVEY_HEADING};
    const QFontMetrics heading(m_fonts[1]);
    const QFontMetrics item(m_fonts[2]);
    for (int c = 0; c < 3; ++c) {
        const int left = 10 + c * column;
        painter.setFont(m_fonts[1]);
        painter.setPen(m_textColors[1]);
        const int headingTop = band + 5;
        painter.drawText(QPoint(left, headingTop + heading.ascent()),
                         heading.elidedText(Q(headings[c]), Qt::ElideRight, column - 5));
        painter.setFont(m_fonts[2]);
        painter.setPen(m_textColors[2]);
        int y = headingTop + heading.height() + 5;
        for (const QString& line : GetColumnLines(c)) {
            painter.drawText(QPoint(20 + c * column, y + item.ascent()),
                             item.elidedText(line, Qt::ElideRight, column - 15));
            y += item.lineSpacing();
        }
    }
}

void CStudyDetailsWnd::OnButtonClicked()
{
    m_view->EditStudyDetails(m_readOnly);
}

// ---- CRecordingDetailsWnd ----

CRecordingDetailsWnd::CRecordingDetailsWnd(CConfigView* view) : CConfigBaseWnd(view, kPanelRecordingDetails, 325, 275)
{
    m_fonts[0] = Font("Verdana", 12, true);
    m_fonts[1] = Font("Verdana", 8, true);
    m_fonts[2] = Font("Verdana", 8, false);
    m_textColors[0] = Argb(0xFF353A90);
    m_textColors[1] = Argb(0xFF51536F);
    m_textColors[2] = Argb(0xFF2E2E2E);
}

BOOL CRecordingDetailsWnd::CreatePanel(DWORD style)
{
    if (!CConfigBaseWnd::CreatePanel(style))
        return FALSE;
    CreateButton(IDS_MODIFY_RECORDING_DETAILS);
    return TRUE;
}

void CRecordingDetailsWnd::Refresh(int flags)
{
    if (flags & 4) {
        QVXSorvaSessConfig& session = m_view->GetSession();
        m_summaries = {DescribeFileDetails(session, m_view->GetFields()).qt(), DescribeCaptureOptions(session).qt(),
                       DescribeStartStop(session).qt(), DescribeDisplay(session).qt(),
                       DescribeTaskLogger(session).qt()};
    }
    CConfigBaseWnd::Refresh(flags);
}

QStringList CRecordingDetailsWnd::GetShownTexts() const
{
    QStringList texts{Q(IDS_RECORDING_DETAILS)};
    const UINT headings[] = {IDS_FILE_DETAILS, IDS_CAPTURE_OPTIONS, IDS_START_STOP_OPTIONS, IDS_RECORDER_DISPLAY,
                             IDS_TASK_LOGGER};
    for (int i = 0; i < 5; ++i)
        texts << Q(headings[i]) + QLatin1Char(':') << m_summaries.value(i);
    return texts;
}

void CRecordingDetailsWnd::Paint(QPainter& painter)
{
    const QRect area = GetWidget()->rect();
    painter.fillRect(area, Qt::white);
    const QStringList texts = GetShownTexts();
    painter.setFont(m_fonts[0]);
    painter.setPen(m_textColors[0]);
    const QFontMetrics title(m_fonts[0]);
    painter.drawText(QPoint(10, 10 + title.ascent()), texts[0]);
    const QFontMetrics heading(m_fonts[1]);
    const QFontMetrics body(m_fonts[2]);
    int y = 10 + 25;
    for (int i = 0; i < 5; ++i) {
        painter.setFont(m_fonts[1]);
        painter.setPen(m_textColors[1]);
        painter.drawText(QPoint(20, y + heading.ascent()), texts[1 + 2 * i]);
        y += 15;
        painter.setFont(m_fonts[2]);
        painter.setPen(m_textColors[2]);
        const QRect box(30, y, std::max(0, area.width() - 40), 1000);
        const QRect used = body.boundingRect(box, Qt::TextWordWrap, texts[2 + 2 * i]);
        painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, texts[2 + 2 * i]);
        y += used.height() + 3;
    }
}

void CRecordingDetailsWnd::OnButtonClicked()
{
    m_view->EditRecordingDetails();
}
