// The composition list box: multi-line description items of the search
// editor, each with at most one "#h" link; a click on a link tells the
// owner which item it was. Tests: tests/test_link_lists.cpp.
#pragma once

#include <controls/LinkListBox.h>

namespace QVXCtrl {

class QVXCompositionListBox : public CLinkListBox
{
public:
    class Item : public CLinkListItem
    {
    public:
        explicit Item(const CString& text = CString(), DWORD id = 0);
        BOOL Measure(CLinkListBox* box) override;
        std::unique_ptr<CLinkListItem> CloneWithText(const CString& text) const override;
    };

    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
};

} // namespace QVXCtrl
