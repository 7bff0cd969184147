/*
 * Keeps one BSTR in a shared Data block: the constructors go through Attach, and copies of the
 * object share that block until the last one lets go. Null input creates no block, and that state
 * reads as an empty string. Joining and comparing go through CString, so null equals "".
 */
#include <platform/com/BstrT.h>

_bstr_t::_bstr_t(LPCWSTR text)
{
    if (text)
        Attach(SysAllocString(text));
}

_bstr_t::_bstr_t(const char* ansi)
{
    if (ansi)
        Attach(AllocSysString(CString(ansi)));
}

_bstr_t::_bstr_t(const CString& text)
{
    Attach(AllocSysString(text));
}

_bstr_t::_bstr_t(BSTR bstr, bool copy)
{
    if (!bstr)
        return;
    // Copied by byte length, so embedded zeros and an odd last byte survive.
    Attach(copy ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(bstr), SysStringByteLen(bstr)) : bstr);
}

BSTR _bstr_t::copy(bool copy) const
{
    BSTR mine = *this;
    if (!copy || !mine)
        return mine;
    return SysAllocStringByteLen(reinterpret_cast<LPCSTR>(mine), SysStringByteLen(mine));
}

BSTR _bstr_t::Detach()
{
    if (!m_data)
        return nullptr;
    BSTR out = nullptr;
    // A sole owner nulls the field so that ~Data frees nothing; other sharers keep theirs.
    if (m_data.use_count() == 1) {
        out = m_data->bstr;
        m_data->bstr = nullptr;
    } else {
        out = copy(true);
    }
    m_data.reset();
    return out;
}

void _bstr_t::Attach(BSTR bstr)
{
    m_data.reset();
    if (bstr) {
        m_data = std::make_shared<Data>();
        m_data->bstr = bstr;
    }
}

_bstr_t& _bstr_t::operator+=(const _bstr_t& other)
{
    *this = *this + other;
    return *this;
}

_bstr_t _bstr_t::operator+(const _bstr_t& other) const
{
    return _bstr_t(ToCString() + other.ToCString());
}

bool _bstr_t::operator==(const _bstr_t& other) const
{
    return ToCString() == other.ToCString();
}
