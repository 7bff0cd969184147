#include <configeditor/StartStopPage.h>

#include <configeditor/ConfigSummary.h>
#include <configeditor/ConfigView.h>
#include <configeditor/PageControls_p.h>
#include <configeditor/RecordingMethodSheet.h>

#include <utility/Tips.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/DateTimeCtrl.h>
#include <platform/win/ui/ItemBrowser.h>
#include <resources/manager/configeditor_ids.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

using tavex::configeditor::Control;
using tavex::configeditor::EditText;
using tavex::configeditor::Enable;
using tavex::configeditor::IsChecked;
using tavex::configeditor::SetChecked;
using tavex::configeditor::SetEditText;
using tavex::configeditor::Text;

namespace {

// One side's controls: start first, stop second.
struct Side {
    int manual, event, list, appLabel, app, browse, dateTime, timeLabel, time, dateBox, date, hint, observer,
        observerLabel, observerName, observerHint;
};
constexpr Side kStart{10010, 10008, 10007, 11140, 11131, 9994,  10009, 11142,
                      10012, 10044, 10011, 11144, 10042, 11146, 10068, 11149};
constexpr Side kStop{10023, 10021, 10020, 11141, 11132, 9995,  10022, 11143,
                     10025, 10043, 10024, 11145, 10041, 11147, 10065, 11150};
constexpr int kAfter = 10038;
constexpr int kHours = 10039;
constexpr int kHoursLabel = 11148;
constexpr int kRestart = 10088;

constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE;
constexpr DWORD kField = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
constexpr DWORD kGroup = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;

const DialogTemplate kStartStopTemplate{
    IDD_RECORDING_START_STOP,
    u"Recorder Start and Stop Options",
    u"MS Shell Dlg",
    8,
    WS_CHILD | WS_CAPTION,
    290,
    262,
    {
        {-1, u"BUTTON", u"Start options", kGroup, 7, 4, 276, 118},
        {10010, u"BUTTON", u"Manuall&y", kRadio, 14, 16, 120, 10},
        {10008, u"BUTTON", u"&Based on an event:", kRadio, 14, 30, 80, 10},
        {10007, u"ComboBox", u"", kField | CBS_DROPDOWNLIST, 96, 28, 100, 60},
        {11140, u"STATIC", u"In &an application:", kLabel, 24, 46, 64, 8},
        {11131, u"EDIT", u"", kField, 96, 44, 130, 12},
        {9994, u"BUTTON", u"Br&owse...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 230, 43, 46, 14},
        {10009, u"BUTTON", u"At a specific Date &/ Time", kRadio, 14, 62, 120, 10},
        {11142, u"STATIC", u"&Time:", kLabel, 24, 76, 24, 8},
        {10012, u"SysDateTimePick32", u"", kField | DTS_TIMEFORMAT, 50, 74, 70, 12},
        {10044, u"BUTTON", u"&Date:", kCheck, 126, 75, 36, 10},
        {10011, u"SysDateTimePick32", u"", kField, 164, 74, 70, 12},
        {11144, u"STATIC", u"(unchecked for any date)", kLabel, 164, 88, 110, 8},
        {10042, u"BUTTON", u"&Using Observer", kRadio, 14, 98, 70, 10},
        {11146, u"STATIC", u"Observer &name:", kLabel, 88, 99, 56, 8},
        {10068, u"EDIT", u"", kField, 146, 97, 130, 12},
        {11149, u"STATIC", u"Leave blank if any Observer can start the recording", kLabel, 88, 111, 190, 8},
        {-1, u"BUTTON", u"Stop options", kGroup, 7, 126, 276, 118},
        {10023, u"BUTTON", u"Manua&lly", kRadio, 14, 138, 120, 10},
        {10021, u"BUTTON", u"Based on an e&vent:", kRadio, 14, 152, 80, 10},
        {10020, u"ComboBox", u"", kField | CBS_DROPDOWNLIST, 96, 150, 100, 60},
        {11141, u"STATIC", u"In an a&pplication:", kLabel, 24, 168, 64, 8},
        {11132, u"EDIT", u"", kField, 96, 166, 130, 12},
        {9995, u"BUTTON", u"Bro&wse...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 230, 165, 46, 14},
        {10022, u"BUTTON", u"At a spe&cific Date / Time", kRadio, 14, 184, 120, 10},
        {11143, u"STATIC", u"T&ime:", kLabel, 24, 198, 24, 8},
        {10025, u"SysDateTimePick32", u"", kField | DTS_TIMEFORMAT, 50, 196, 70, 12},
        {10043, u"BUTTON", u"Dat&e:", kCheck, 126, 197, 36, 10},
        {10024, u"SysDateTimePick32", u"", kField, 164, 196, 70, 12},
        {11145, u"STATIC", u"(unchecked for any date)", kLabel, 164, 210, 110, 8},
        {10038, u"BUTTON", u"A&fter:", kRadio, 140, 138, 40, 10},
        {10039, u"ComboBox", u"", kField | CBS_DROPDOWN, 182, 136, 40, 60},
        {11148, u"STATIC", u"hours", kLabel, 226, 138, 30, 8},
        {10041, u"BUTTON", u"Usin&g Observer", kRadio, 14, 220, 70, 10},
        {11147, u"STATIC", u"Observer na&me:", kLabel, 88, 221, 56, 8},
        {10065, u"EDIT", u"", kField, 146, 219, 130, 12},
        {11150, u"STATIC", u"Leave blank if any Observer can stop the recording", kLabel, 88, 233, 190, 8},
        {10088, u"BUTTON", u"Automatically &restart Recorder", kCheck, 7, 248, 200, 10},
    },
};

const UINT kStartEvents[] = {IDS_TRIGGER_MOUSE_CLICK, IDS_TRIGGER_APPLICATION_LAUNCH, IDS_TRIGGER_APPLICATION_EXIT};
const UINT kStopEvents[] = {IDS_TRIGGER_APPLICATION_LAUNCH, IDS_TRIGGER_APPLICATION_EXIT};

const Side& SideOf(bool start)
{
    return start ? kStart : kStop;
}

// The kind a list text names; 0 for none of the four.
DWORD KindOfEvent(const QString& text)
{
    const std::pair<UINT, DWORD> kinds[] = {{IDS_TRIGGER_APPLICATION_LAUNCH, 4},
                                            {IDS_TRIGGER_APPLICATION_EXIT, 128},
                                            {IDS_TRIGGER_MOUSE_CLICK, 8},
                                            {IDS_TRIGGER_KEY_PRESS, 64}};
    for (const auto& [id, kind] : kinds)
        if (Text(id).qt() == text)
            return kind;
    return 0;
}

UINT EventNameOf(DWORD kind)
{
    switch (kind) {
    case 4:
        return IDS_TRIGGER_APPLICATION_LAUNCH;
    case 128:
        return IDS_TRIGGER_APPLICATION_EXIT;
    case 8:
        return IDS_TRIGGER_MOUSE_CLICK;
    default:
        return IDS_TRIGGER_KEY_PRESS;
    }
}

QDateTimeEdit* Picker(const CWnd* page, int id)
{
    return Control<QDateTimeEdit>(page, id);
}

void ShowTip(UINT number, UINT textId, bool important, QWidget* parent)
{
    TipRequest tip;
    tip.text = Text(textId);
    tip.alwaysShow = important ? 1 : 0;
    tip.parent = parent;
    tip.captionId = IDS_TAVEX_TIP_CAPTION;
    ShowTipMessage(number, tip);
}

} // namespace

CRecordingMethodStartStopPage::CRecordingMethodStartStopPage(CConfigView* view, CRecordingMethodPropertySheet* sheet)
    : CPropertyPage(IDD_RECORDING_START_STOP), m_view(view), m_sheet(sheet)
{
    static const bool registered = (RegisterDialogTemplate(&kStartStopTemplate), true);
    (void)registered;
    DWORD kind = 0;
    view->GetSession().GetStart(kind);
    m_startByObserver = (kind & 0x100) != 0;
    view->GetSession().GetStop(kind);
    m_stopByObserver = (kind & 0x100) != 0;
}

QWidget* CRecordingMethodStartStopPage::CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent)
{
    QWidget* widget = CPropertyPage::CreateTemplateControl(item, parent);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setEditable((item.style & CBS_DROPDOWNLIST) == CBS_DROPDOWN);
    return widget;
}

BOOL CRecordingMethodStartStopPage::OnSetActive()
{
    if (!m_shown) {
        m_shown = true;
        OnFirstShow();
    }
    return CPropertyPage::OnSetActive();
}

int CRecordingMethodStartStopPage::CheckedRadio(bool start) const
{
    const QButtonGroup* group = start ? m_startGroup : m_stopGroup;
    return group ? group->checkedId() : -1;
}

void CRecordingMethodStartStopPage::OnFirstShow()
{
    m_filling = true;
    m_startGroup = new QButtonGroup(GetWidget());
    m_stopGroup = new QButtonGroup(GetWidget());
    for (int id : {kStart.manual, kStart.event, kStart.dateTime, kStart.observer})
        if (auto* radio = Control<QAbstractButton>(this, id))
            m_startGroup->addButton(radio, id);
    for (int id : {kStop.manual, kStop.event, kStop.dateTime, kAfter, kStop.observer})
        if (auto* radio = Control<QAbstractButton>(this, id))
            m_stopGroup->addButton(radio, id);

    const QString any = Text(IDS_TRIGGER_ANY_APPLICATION).qt();
    SetEditText(this, kStart.app, any);
    SetEditText(this, kStop.app, any);
    if (auto* list = Control<QComboBox>(this, kStart.list)) {
        for (UINT id : kStartEvents)
            list->addItem(Text(id).qt());
        list->setCurrentIndex(0);
    }
    if (auto* list = Control<QComboBox>(this, kStop.list)) {
        for (UINT id : kStopEvents)
            list->addItem(Text(id).qt());
        list->setCurrentIndex(0);
    }
    if (auto* hours = Control<QComboBox>(this, kHours)) {
        hours->addItems({QStringLiteral("2.0"), QStringLiteral("1.5"), QStringLiteral("1.0"), QStringLiteral("0.5")});
        hours->setCurrentIndex(0);
    }

    QVXSorvaSessConfig& session = m_view->GetSession();
    for (bool start : {true, false}) {
        DWORD kind = 0, flags = 0;
        SYSTEMTIME time{};
        CString text;
        if (start)
            session.GetStart(kind, &time, &text, &flags);
        else
            session.GetStop(kind, &time, &text, &flags);
        const Side& side = SideOf(start);
        for (int id : {side.time, side.date}) {
            CDateTimeCtrl picker;
            picker.Attach(GetDlgItemWidget(id));
            picker.SetTime(&time);
            picker.Detach();
        }
        const bool known = kind == 0 || kind == 1 || kind == 32 || kind == 16 || kind == 4 || kind == 8 || kind == 64 ||
                           kind == 128 || kind == 256 || (!start && kind == 2);
        if (!known) {
            // An unknown kind becomes "by hand" at once.
            if (start)
                session.SetStart(0, time, text, flags);
            else
                session.SetStop(0, time, text, flags);
            kind = 0;
        }
        if (!start && kind == 2) {
            SetChecked(this, kAfter, true);
            SetEditText(this, kHours, QString::asprintf("%0.2f", time.wHour + time.wMinute / 60.0));
            continue;
        }
        ShowKind(start, kind, text);
    }
    SetChecked(this, kRestart, session.GetAutoRestart() != 0);
    m_lastStartRadio = CheckedRadio(true);
    m_lastStopRadio = CheckedRadio(false);

    // Changes.
    QObject::connect(m_startGroup, &QButtonGroup::idClicked, GetWidget(), [this](int id) {
        if (id == kStart.observer)
            OnObserverRadio(true);
        else
            UpdateStart();
    });
    QObject::connect(m_stopGroup, &QButtonGroup::idClicked, GetWidget(), [this](int id) {
        if (id == kStop.observer)
            OnObserverRadio(false);
        else
            UpdateStop();
    });
    for (bool start : {true, false}) {
        const Side& side = SideOf(start);
        if (auto* box = Control<QAbstractButton>(this, side.dateBox))
            QObject::connect(box, &QAbstractButton::clicked, box, [this, start, box] {
                SetChecked(this, SideOf(start).dateTime, true);
                start ? UpdateStart() : UpdateStop();
                box->setFocus();
            });
        if (auto* list = Control<QComboBox>(this, side.list))
            QObject::connect(list, &QComboBox::activated, list, [this, start, list] {
                start ? UpdateStart() : UpdateStop();
                list->setFocus();
            });
        for (int id : {side.app, side.observerName})
            if (auto* edit = Control<QLineEdit>(this, id))
                QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { m_changed = true; });
        for (int id : {side.time, side.date})
            if (auto* picker = Picker(this, id))
                QObject::connect(picker, &QDateTimeEdit::dateTimeChanged, picker, [this] {
                    if (!m_filling)
                        m_changed = true;
                });
        if (auto* browse = Control<QAbstractButton>(this, side.browse))
            QObject::connect(browse, &QAbstractButton::clicked, browse, [this, start] { Browse(start); });
    }
    if (auto* hours = Control<QComboBox>(this, kHours)) {
        QObject::connect(hours, &QComboBox::currentTextChanged, hours, [this] {
            if (!m_filling)
                m_changed = true;
        });
    }
    if (auto* restart = Control<QAbstractButton>(this, kRestart))
        QObject::connect(restart, &QAbstractButton::clicked, restart, [this, restart](bool checked) {
            if (checked)
                ShowTip(IDS_TIP_RESTART, IDS_TIP_RESTART_TEXT, false, GetWidget());
            UpdateStart();
            restart->setFocus();
        });

    ApplyRestartRule();
    UpdateStart();
    UpdateStop();
    m_filling = false;
    m_changed = false;
}

void CRecordingMethodStartStopPage::ShowKind(bool start, DWORD kind, const CString& text)
{
    const Side& side = SideOf(start);
    switch (kind) {
    case 1:
    case 32:
    case 16:
        SetChecked(this, side.dateTime, true);
        SetChecked(this, side.dateBox, kind == 16);
        break;
    case 4:
    case 8:
    case 64:
    case 128:
        SetChecked(this, side.event, true);
        if (auto* list = Control<QComboBox>(this, side.list)) {
            const int index = list->findText(Text(EventNameOf(kind)).qt());
            list->setCurrentIndex(index >= 0 ? index : 0);
        }
        if (!text.IsEmpty())
            SetEditText(this, side.app, text.qt());
        break;
    case 256:
        SetChecked(this, side.observer, true);
        SetEditText(this, side.observerName, text.qt());
        break;
    default:
        SetChecked(this, side.manual, true);
        break;
    }
}

void CRecordingMethodStartStopPage::UpdateStart()
{
    const int radio = CheckedRadio(true);
    const bool event = radio == kStart.event;
    const bool dateTime = radio == kStart.dateTime;
    const bool observer = radio == kStart.observer;
    for (int id : {kStart.list, kStart.app, kStart.browse, kStart.appLabel})
        Enable(this, id, event);
    for (int id : {kStart.timeLabel, kStart.time, kStart.dateBox, kStart.hint})
        Enable(this, id, dateTime);
    Enable(this, kStart.date, dateTime && IsChecked(this, kStart.dateBox));
    for (int id : {kStart.observerName, kStart.observerLabel, kStart.observerHint})
        Enable(this, id, observer);
    m_startByObserver = observer;
    m_lastStartRadio = radio;
    ApplyRestartRule();
    if (!m_filling)
        m_changed = true;
}

void CRecordingMethodStartStopPage::UpdateStop()
{
    const int radio = CheckedRadio(false);
    const bool event = radio == kStop.event;
    const bool dateTime = radio == kStop.dateTime;
    const bool after = radio == kAfter;
    const bool observer = radio == kStop.observer;
    for (int id : {kStop.list, kStop.app, kStop.browse, kStop.appLabel})
        Enable(this, id, event);
    for (int id : {kStop.timeLabel, kStop.time, kStop.dateBox, kStop.hint})
        Enable(this, id, dateTime);
    Enable(this, kStop.date, dateTime && IsChecked(this, kStop.dateBox));
    Enable(this, kHours, after);
    Enable(this, kHoursLabel, after);
    for (int id : {kStop.observerName, kStop.observerLabel, kStop.observerHint})
        Enable(this, id, observer);
    m_stopByObserver = observer;
    m_lastStopRadio = radio;
    ApplyRestartRule();
    if (!m_filling)
        m_changed = true;
}

void CRecordingMethodStartStopPage::ApplyRestartRule()
{
    const int start = CheckedRadio(true);
    const QString startEvent = EditText(this, kStart.list);
    const bool startAllows = (start == kStart.event && (startEvent == Text(IDS_TRIGGER_APPLICATION_LAUNCH).qt() ||
                                                        startEvent == Text(IDS_TRIGGER_APPLICATION_EXIT).qt())) ||
                             (start == kStart.dateTime && !IsChecked(this, kStart.dateBox)) || start == kStart.observer;
    const bool stopForbids = CheckedRadio(false) == kStop.dateTime && IsChecked(this, kStop.dateBox);
    if (startAllows && !stopForbids) {
        Enable(this, kRestart, true);
        return;
    }
    if (IsChecked(this, kRestart) && !m_filling) {
        ShowTip(IDS_TIP_RESTART_IMPORTANT, IDS_TIP_RESTART_IMPORTANT_TEXT, true, GetWidget());
        if (GetWidget())
            GetWidget()->setFocus();
    }
    SetChecked(this, kRestart, false);
    Enable(this, kRestart, false);
}

void CRecordingMethodStartStopPage::OnObserverRadio(bool start)
{
    if (m_sheet && m_sheet->GetCapturePage().AreObserversAllowed()) {
        start ? UpdateStart() : UpdateStop();
        return;
    }
    SetChecked(this, start ? m_lastStartRadio : m_lastStopRadio, true);
    ShowTip(IDS_TIP_ALLOW_OBSERVERS, IDS_TIP_ALLOW_OBSERVERS_TEXT, true, GetWidget());
}

void CRecordingMethodStartStopPage::Browse(bool start)
{
    m_changed = true;
    ItemBrowserRequest request;
    request.title = Text(IDS_BROWSE_APPLICATION_TITLE);
    request.caption = Text(IDS_BROWSE_APPLICATION_CAPTION);
    request.okCheck = [](const QString& path) { return path.toLower().endsWith(QStringLiteral(".exe")); };
    const std::optional<QString> chosen = BrowseForItem(GetWidget(), request);
    if (!chosen)
        return;
    SetEditText(this, SideOf(start).app, QFileInfo(*chosen).fileName());
    m_view->SetModified(true);
}

namespace {

// The moment the pickers of a side give (today's date without the box).
QDateTime MomentOf(const CWnd* page, const Side& side)
{
    const QDateTimeEdit* time = Picker(page, side.time);
    const QDateTimeEdit* date = Picker(page, side.date);
    const QTime clock = time ? time->time() : QTime(0, 0);
    const QDate day = IsChecked(page, side.dateBox) && date ? date->date() : QDate::currentDate();
    return QDateTime(day, QTime(clock.hour(), clock.minute(), clock.second()));
}

// The hours of the combo, cleaned once when they do not read.
bool HoursOf(const QString& text, int& hours, int& minutes)
{
    return ReadHours(text, hours, minutes) || ReadHours(CleanHoursText(text), hours, minutes);
}

} // namespace

BOOL CRecordingMethodStartStopPage::OnKillActive()
{
    if (!m_shown)
        return TRUE;
    if (CheckedRadio(true) == kStart.dateTime) {
        const QDateTime start = MomentOf(this, kStart);
        if (IsChecked(this, kStart.dateBox) && start <= QDateTime::currentDateTime()) {
            AfxMessageBox(IDS_START_IN_PAST, MB_OK);
            if (QWidget* picker = GetDlgItemWidget(kStart.time))
                picker->setFocus();
            return FALSE;
        }
        if (CheckedRadio(false) == kStop.dateTime && IsChecked(this, kStart.dateBox) &&
            IsChecked(this, kStop.dateBox) && start > MomentOf(this, kStop)) {
            AfxMessageBox(IDS_STOP_BEFORE_START, MB_OK);
            if (QWidget* picker = GetDlgItemWidget(kStop.time))
                picker->setFocus();
            return FALSE;
        }
    }
    // A duration that reads as no time at all would stop every recording at once.
    if (CheckedRadio(false) == kAfter) {
        int hours = 0, minutes = 0;
        if (!HoursOf(EditText(this, kHours), hours, minutes) || (hours == 0 && minutes == 0)) {
            AfxMessageBox(IDS_STOP_HOURS_REQUIRED, MB_OK | MB_ICONEXCLAMATION);
            if (QWidget* combo = GetDlgItemWidget(kHours))
                combo->setFocus();
            return FALSE;
        }
    }
    return TRUE;
}

void CRecordingMethodStartStopPage::StoreStart()
{
    QVXSorvaSessConfig& session = m_view->GetSession();
    session.SetAutoRestart(IsChecked(this, kRestart));
    const int radio = CheckedRadio(true);
    SYSTEMTIME none{};
    if (radio == kStart.event) {
        const DWORD kind = KindOfEvent(EditText(this, kStart.list));
        if (!kind)
            return;
        QString app = EditText(this, kStart.app);
        if (app == Text(IDS_TRIGGER_ANY_APPLICATION).qt())
            app.clear();
        session.SetStart(kind, none, CString(app), 0);
    } else if (radio == kStart.dateTime) {
        SYSTEMTIME time = tavex::configeditor::PickerTime(this, kStart.date, kStart.time);
        session.SetStart(IsChecked(this, kStart.dateBox) ? 16 : 1, time, u"", 0);
    } else if (radio == kStart.observer) {
        session.SetStart(256, none, CString(EditText(this, kStart.observerName)), 0);
    } else {
        session.SetStart(0, none, u"", 0);
    }
}

void CRecordingMethodStartStopPage::StoreStop()
{
    QVXSorvaSessConfig& session = m_view->GetSession();
    const int radio = CheckedRadio(false);
    SYSTEMTIME none{};
    if (radio == kStop.event) {
        const DWORD kind = KindOfEvent(EditText(this, kStop.list));
        if (!kind)
            return;
        QString app = EditText(this, kStop.app);
        if (app == Text(IDS_TRIGGER_ANY_APPLICATION).qt())
            app.clear();
        session.SetStop(kind, none, CString(app), 0);
    } else if (radio == kStop.dateTime) {
        SYSTEMTIME time = tavex::configeditor::PickerTime(this, kStop.date, kStop.time);
        session.SetStop(IsChecked(this, kStop.dateBox) ? 16 : 1, time, u"", 0);
    } else if (radio == kAfter) {
        int hours = 0, minutes = 0;
        QString text = EditText(this, kHours);
        if (!ReadHours(text, hours, minutes)) {
            text = CleanHoursText(text);
            SetEditText(this, kHours, text);
            if (!ReadHours(text, hours, minutes)) {
                SetEditText(this, kHours, QString());
                return;
            }
        }
        SYSTEMTIME duration{};
        duration.wHour = static_cast<WORD>(hours);
        duration.wMinute = static_cast<WORD>(minutes);
        session.SetStop(2, duration, u"", 0);
    } else if (radio == kStop.observer) {
        session.SetStop(256, none, CString(EditText(this, kStop.observerName)), 0);
    } else {
        CString stored;
        DWORD kind = 0;
        session.GetStop(kind, nullptr, &stored);
        session.SetStop(0, none, stored, 0);
    }
}

BOOL CRecordingMethodStartStopPage::OnApply()
{
    if (m_shown && m_changed) {
        StoreStart();
        StoreStop();
        m_view->SetModified(true);
        m_changed = false;
        m_view->UpdatePanels(4, 0);
    }
    return CPropertyPage::OnApply();
}
