/*
 * Binds a slider and a check box to mixer controls in both directions. Attach disables the window,
 * opens the control through the base class, remembers the values found and enables the window
 * again once all has succeeded. After that, user actions arrive in OnChildNotify and are written
 * to the device, while change messages arrive in WindowProc and cause the values to be read again.
 * On WM_DESTROY both restore the remembered values if asked to, then close the mixer.
 */
#include <controls/QVXAudioMixerControls.h>

#include <QSlider>

#include <algorithm>
#include <cmath>

// ---- QVXAudioMixerSlider ----

bool QVXAudioMixerSlider::Attach(DWORD destinationType, DWORD sourceType, DWORD controlType, int mode, UINT mixerId,
                                 LONG lineId)
{
    if (!GetWidget())
        return false;
    EnableWindow(FALSE);
    auto centre = [this] { SetPos((GetRangeMin() + GetRangeMax()) / 2); };
    // The balance slider is centred before the checks, so a failed Attach leaves it in a neutral
    // position.
    if (mode == 3)
        centre();
    if ((controlType & MIXERCONTROL_CT_CLASS_MASK) != MIXERCONTROL_CT_CLASS_FADER || mode < 0 || mode > 3)
        return false;
    m_mode = mode;
    if (!Open(destinationType, sourceType, controlType, GetWidget(), mixerId, lineId))
        return false;
    const DWORD minimum = m_control.Bounds.dwMinimum, maximum = m_control.Bounds.dwMaximum;
    // Equal bounds count as a range of 1, because the range is later used as a divisor.
    m_range = maximum == minimum ? 1 : maximum - minimum;
    if (m_control.cSteps == static_cast<DWORD>(-1)) {
        m_step = 1;
        m_sliderMax = static_cast<int>(m_range);
    } else {
        m_sliderMax = static_cast<int>(m_control.cSteps) + 1;
        // The step is rounded up so that the last position reaches the maximum. With a range of
        // 65535 and 192 steps, m_sliderMax is 193 and 65535 / 193 gives 339; 193 * 339 = 65427
        // falls short, so the step becomes 340.
        m_step = std::max<DWORD>(1, m_range / static_cast<DWORD>(m_sliderMax));
        while (static_cast<DWORD>(m_sliderMax) * m_step < m_range)
            ++m_step;
    }
    SetRange(0, m_sliderMax, TRUE);
    // Left, right and balance need two channels; only the volume mode works with one. The slider
    // is centred again because SetRange has just changed its middle.
    if (m_nChannels < 2 && mode != 2) {
        if (mode == 3)
            centre();
        CloseMixer();
        return false;
    }
    if (!GetDetails())
        return false;
    m_saved = m_values;
    EnableWindow(TRUE);
    UpdateFromMixer();
    return true;
}

DWORD QVXAudioMixerSlider::GetSliderVolume() const
{
    if (!GetWidget() || !IsWindowEnabled())
        return 0;
    // A vertical slider has position 0 at the top, so it is mirrored to make the top the loudest.
    const int pos = IsVertical() ? m_sliderMax - GetPos() : GetPos();
    return static_cast<DWORD>(pos) * m_step;
}

void QVXAudioMixerSlider::SetSliderPos(int position)
{
    SetPos(IsVertical() ? m_sliderMax - position : position);
    Invalidate();
}

void QVXAudioMixerSlider::UpdateFromMixer()
{
    if (m_values.empty())
        return;
    const LONG left = m_values[0];
    const LONG right = m_values.size() > 1 ? m_values[1] : left;
    const LONG a = m_values.size() > 1 ? std::max(left, right) : left;
    // The balance runs from -1 (left only) to 1 (right only): left 20000 and right 40000 give
    // 20000 / 40000 = 0.5. When both are 0 the old balance is kept, so turning the volume up from
    // silence brings it back.
    if (m_values.size() > 1 && a > 0)
        m_balance = static_cast<float>(right - left) / static_cast<float>(a);
    switch (m_mode) {
    case 0:
        SetSliderPos(static_cast<int>(static_cast<DWORD>(left) / m_step));
        break;
    case 1:
        SetSliderPos(static_cast<int>(static_cast<DWORD>(right) / m_step));
        break;
    case 2:
        SetSliderPos(static_cast<int>(std::lround(static_cast<double>(a) / m_step)));
        break;
    case 3:
        // A balance of 0.5 with m_sliderMax 193 gives 1.5 * 193 / 2 = 144.75, cut to 144. At
        // silence the slider stays where it is.
        if (a > 0)
            SetSliderPos(static_cast<int>((m_balance + 1) * static_cast<float>(m_sliderMax) / 2));
        break;
    default:
        break;
    }
}

void QVXAudioMixerSlider::ApplyToMixer(LONG value)
{
    if (m_nChannels == 0 || m_values.empty())
        return;
    LONG v = value == -1 ? static_cast<LONG>(GetSliderVolume()) : value;
    // The rounded-up step can overshoot: position 193 times 340 is 65620, which is cut to a
    // maximum of 65535.
    v = std::clamp<LONG>(v, static_cast<LONG>(m_control.Bounds.dwMinimum),
                         static_cast<LONG>(m_control.Bounds.dwMaximum));
    LONG& left = m_values[0];
    // With a single value both references name the same element, so either side can be written.
    LONG& right = m_values.size() > 1 ? m_values[1] : m_values[0];
    switch (m_mode) {
    case 0:
        left = v;
        break;
    case 1:
        right = v;
        break;
    case 2:
        if (m_values.size() == 1)
            left = v;
        else if (m_balance > 0) {
            // The louder side takes the new volume and the other follows the balance: 0.5 and
            // 40000 give right 40000 and left 20000.
            right = v;
            left = static_cast<LONG>((1 - m_balance) * static_cast<float>(v));
        } else {
            left = v;
            right = static_cast<LONG>((1 + m_balance) * static_cast<float>(v));
        }
        break;
    case 3: {
        // The louder side sets the level that balancing works from. With a range of 60000, a
        // slider value of 45000 and a level of 40000, right becomes 40000 and left 40000 * 2 * (1
        // - 0.75) = 20000.
        const LONG l = std::max(left, right);
        const double r = static_cast<double>(m_range);
        if (v > r / 2) {
            right = l;
            left = static_cast<LONG>(l * 2 * (1 - v / r));
        } else {
            right = static_cast<LONG>(l * 2 * v / r);
            left = l;
        }
        break;
    }
    default:
        return;
    }
    SetDetails();
}

void QVXAudioMixerSlider::Restore()
{
    if (m_bRestoreOnDestroy && !m_saved.empty() && !m_values.empty()) {
        size_t copied = 0;
        for (; copied < m_saved.size() && copied < m_values.size() && m_saved[copied] != -1; ++copied)
            m_values[copied] = m_saved[copied];
        // Writes only if every current value was replaced; a saved -1 ends the copy early and
        // nothing is sent.
        if (copied == m_values.size())
            SetDetails();
    }
    m_saved.clear();
}

LRESULT QVXAudioMixerSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MM_MIXM_CONTROL_CHANGE) {
        // Several controls may share a device, so both the handle and the control ID must match. A
        // disabled slider ignores the message. The parent gets a copy, so it can react too.
        if (reinterpret_cast<HMIXER>(wParam) == m_hMixer && static_cast<DWORD>(lParam) == m_control.dwControlID &&
            IsWindowEnabled()) {
            if (QWidget* parent = GetWidget()->parentWidget())
                if (CWnd* owner = CWnd::FromHandle(parent))
                    owner->PostMessage(message, wParam, lParam);
            if (GetDetails())
                UpdateFromMixer();
        }
        return 0;
    }
    if (message == WM_DESTROY) {
        // Restore must come first, because CloseMixer empties the values and drops the handle that
        // it needs.
        Restore();
        CloseMixer();
    }
    return CSliderCtrl::WindowProc(message, wParam, lParam);
}

BOOL QVXAudioMixerSlider::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && HasDetails()) {
        ApplyToMixer(-1);
        return TRUE;
    }
    return CSliderCtrl::OnChildNotify(message, wParam, lParam, result);
}

// ---- QVXAudioMixerButton ----

bool QVXAudioMixerButton::Attach(DWORD destinationType, DWORD sourceType, DWORD controlType, int item, UINT mixerId)
{
    if (!GetWidget())
        return false;
    EnableWindow(FALSE);
    const DWORD cls = controlType & MIXERCONTROL_CT_CLASS_MASK;
    // The class sits in the highest bits of the type, so a plain comparison separates list
    // controls from the rest. Only they use the item number; a switch uses entry 0.
    const bool list = controlType >= MIXERCONTROL_CT_CLASS_LIST;
    if (cls != MIXERCONTROL_CT_CLASS_SWITCH && !list)
        return false;
    m_item = list ? item : 0;
    if (!Open(destinationType, sourceType, controlType, GetWidget(), mixerId, -1))
        return false;
    // m_item is used as an index into m_values from here on, so it is checked against the
    // control's item count first.
    if ((m_control.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE) &&
        (m_item < 0 || static_cast<DWORD>(m_item) >= m_control.cMultipleItems)) {
        CloseMixer();
        return false;
    }
    if (!GetDetails())
        return false;
    m_saved = m_values[static_cast<size_t>(m_item)];
    EnableWindow(TRUE);
    SetCheck(m_saved ? 1 : 0);
    return true;
}

void QVXAudioMixerButton::Restore()
{
    // A saved value of -1 means that Attach never got as far as reading the control.
    if (m_bRestoreOnDestroy && m_saved != -1 && HasDetails()) {
        m_values[static_cast<size_t>(m_item)] = m_saved ? 1 : 0;
        SetDetails();
    }
}

LRESULT QVXAudioMixerButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MM_MIXM_CONTROL_CHANGE) {
        if (reinterpret_cast<HMIXER>(wParam) == m_hMixer && static_cast<DWORD>(lParam) == m_control.dwControlID &&
            GetDetails())
            SetCheck(m_values[static_cast<size_t>(m_item)] ? 1 : 0);
        return 0;
    }
    if (message == WM_DESTROY) {
        Restore();
        CloseMixer();
    }
    return CButton::WindowProc(message, wParam, lParam);
}

BOOL QVXAudioMixerButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && HasDetails()) {
        // Toggles the last value read from the device rather than the check mark, then sets the
        // mark to match.
        LONG& value = m_values[static_cast<size_t>(m_item)];
        value = value ? 0 : 1;
        SetCheck(value);
        SetDetails();
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}
