// The class library's growable array: indices are INT_PTR, new elements are
// value-initialised (zero for plain records), a bad index throws
// CInvalidArgException* and running out of memory CMemoryException*.
// Tests: tests/test_archive.cpp (CArray and CStringArray).
#pragma once

#include <platform/win/File.h>
#include <platform/win/WinTypes.h>

#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

// Wraps a std::vector behind signed indices and the class library's exceptions. Element access
// goes through one range check, while calls that may allocate run inside a guard that turns the
// vector's exceptions into the library's memory exception. Setting or inserting past the end first
// grows the array, filling the gap with value-initialised elements. References and data pointers
// follow the vector's rules, so a call that grows, inserts or removes can leave them dangling.
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray
{
public:
    CArray() = default;
    virtual ~CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;
    CArray(CArray&&) noexcept = default;
    CArray& operator=(CArray&&) noexcept = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // -1 for an empty array, so a loop running up to this bound does nothing.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    // growBy is accepted for the class library's signature; growth is the
    // vector's own.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        (void)growBy;
        // Checked before the cast, since a negative size would turn into a huge unsigned one.
        if (newSize < 0)
            AfxThrowInvalidArgException();
        Guard([&] { m_data.resize(static_cast<std::size_t>(newSize)); });
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // Swapping with an empty vector gives the memory back too; clear() would keep the capacity.
    void RemoveAll() { std::vector<TYPE>().swap(m_data); }

    const TYPE& GetAt(INT_PTR index) const { return m_data[Checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_data[Checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE element) { m_data[Checked(index)] = element; }
    TYPE& ElementAt(INT_PTR index) { return m_data[Checked(index)]; }
    const TYPE& ElementAt(INT_PTR index) const { return m_data[Checked(index)]; }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return GetAt(index); }

    // Grows the array when index is past its end.
    void SetAtGrow(INT_PTR index, ARG_TYPE element)
    {
        if (index < 0)
            AfxThrowInvalidArgException();
        if (index >= GetSize()) {
            TYPE copy(element); // element may live in this array
            SetSize(index + 1);
            // With 2 elements and index 5, the size becomes 6, elements 2 to 4 are
            // value-initialised and the copy lands in 5.
            m_data[static_cast<std::size_t>(index)] = std::move(copy);
        } else {
            m_data[static_cast<std::size_t>(index)] = element;
        }
    }
    INT_PTR Add(ARG_TYPE element)
    {
        // push_back copes with an element of this same array, so no separate copy is made here.
        Guard([&] { m_data.push_back(element); });
        return GetSize() - 1;
    }
    // The old size, where the appended elements start.
    INT_PTR Append(const CArray& source)
    {
        const INT_PTR oldSize = GetSize();
        Guard([&] {
            if (&source == this) {
                // A vector must not insert a range of its own elements, because growing would
                // invalidate the source iterators; appending an array to itself therefore goes
                // through a copy.
                const std::vector<TYPE> copy(m_data);
                m_data.insert(m_data.end(), copy.begin(), copy.end());
            } else {
                m_data.insert(m_data.end(), source.m_data.begin(), source.m_data.end());
            }
        });
        return oldSize;
    }
    void Copy(const CArray& source)
    {
        if (&source != this)
            Guard([&] { m_data = source.m_data; });
    }

    // Past the end the array first grows to index, as the class library does.
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1)
    {
        if (index < 0 || count < 0)
            AfxThrowInvalidArgException();
        // Copied first because the element may live in this array, and SetSize below can move the
        // storage it refers to.
        TYPE copy(element);
        // With 3 elements, inserting 2 at index 5 first grows the array to 5 and ends with 7. An
        // index equal to the size is a plain append.
        if (index > GetSize())
            SetSize(index);
        Guard([&] { m_data.insert(m_data.begin() + index, static_cast<std::size_t>(count), copy); });
    }
    void InsertAt(INT_PTR startIndex, const CArray* source)
    {
        if (!source || startIndex < 0)
            AfxThrowInvalidArgException();
        // The copy lets source be this very array, which the resize and the insertion would
        // otherwise change while it is read.
        const std::vector<TYPE> copy(source->m_data);
        if (startIndex > GetSize())
            SetSize(startIndex);
        Guard([&] { m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end()); });
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        // The last test subtracts instead of adding index and count, whose sum could overflow.
        // With 4 elements, index 3 and count 2 give 2 > 1 and throw; index 4 with count 0 is
        // allowed and removes nothing.
        if (index < 0 || count < 0 || index > GetSize() || count > GetSize() - index)
            AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

private:
    std::size_t Checked(INT_PTR index) const
    {
        if (index < 0 || index >= GetSize())
            AfxThrowInvalidArgException();
        return static_cast<std::size_t>(index);
    }
    // Both a failed allocation and a size beyond the vector's limit end as the memory exception.
    // Other exceptions, such as one thrown by an element's copy constructor, pass through
    // unchanged.
    template <class F> static void Guard(F&& f)
    {
        try {
            f();
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        } catch (const std::length_error&) {
            AfxThrowMemoryException();
        }
    }

    std::vector<TYPE> m_data;
};
