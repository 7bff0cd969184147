// The picture menu button of the graph set-up: it shows the picture of the
// selected item and drops a menu of all items by name, the selected one
// checked; choosing another item selects it and tells the parent as a
// click. Tests: tests/test_button_combo_box.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/ui/Menu.h>
#include <platform/win/ui/MenuButton.h>

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

class QPainter;

class CButtonComboBox : public CMenuButton
{
public:
    class CButtonComboData
    {
    public:
        // Whether anything changed; an image path equal but for case keeps
        // the loaded image.
        bool SetContents(LPCWSTR name, LPCWSTR imagePath);

        int m_nId = -1;
        CString m_strName;
        CString m_strImagePath;
        double m_dAspect = 1.0;
        std::unique_ptr<QImage> m_pImage;
    };

    // The kit's menu-arrow image.
    static constexpr int kArrowWidth = 7;
    static constexpr int kArrowHeight = 4;

    CButtonComboBox();
    ~CButtonComboBox() override;

    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // -1 for a negative id; else the id.
    int AddOrUpdateItem(int id, LPCWSTR name, LPCWSTR imagePath);
    void RemoveAllItems(bool showPlaceholder);
    // The previously selected id; -1 for -1 or an id no item has.
    int SelectById(int id);
    int SelectNone();
    int GetSelectedId() const { return m_nSelectedId; }
    CString GetSelectedText() const;
    void SetNoneItem(LPCWSTR text, LPCWSTR imagePath);
    void SetDefaultImage(LPCWSTR text, LPCWSTR imagePath);

    void OnShowMenu() override;

    // The button face's parts in client coordinates.
    QRect GetArrowRect() const;
    QRect GetPictureRect() const;
    const QImage* GetSelectedPicture() const { return m_pSelectedPicture.get(); }
    bool IsMenuDown() const { return m_bMenuDown; }
    CMenu& GetPopupMenu() { return m_menu; }
    // The drawing hook, after the kit's face.
    void DrawPicture(QPainter& painter);

    // A disabled button's picture: each colour 0.299 R + 0.587 G + 0.114 B,
    // alpha halved.
    static QImage GreyAtHalfAlpha(const QImage& image);

private:
    CButtonComboData* FindItem(int id) const;
    void ShowItem(const CButtonComboData& item);
    void RebuildMenu();
    void Repaint();
    void UpdateEnabled();

    CMenu m_menu;
    int m_nSelectedId = -1;
    CString m_strSelectedText;
    std::unique_ptr<QImage> m_pSelectedPicture;
    double m_dPictureAspect = 1.0;
    std::vector<std::unique_ptr<CButtonComboData>> m_aItems;
    CButtonComboData m_noneItem;
    CButtonComboData m_defaultImageItem;
    bool m_bMenuDown = false;
    // Told of a new choice: the window given at creation (a form view's
    // controls sit on its inner widget, which has no window object).
    CWnd* m_owner = nullptr;
    class CPaintHook;
    CPaintHook* m_hook = nullptr;
};
