// The window layout's copy of a docked pane's state.
#include <controls/DockablePane.h>
#include <shell/settings/WndPosConfig.h>

// Fills the record from the live pane so that a later SaveToKey stores it. The record's name is
// left alone, since it selects the registry key. With a null pane the record keeps its earlier
// values.
void CWndPosConfig::GetPaneState(CDockablePane* pane, CWndPosConfig_Pane& record)
{
    if (!pane)
        return;
    record.idDockBar = pane->GetDockBarID();
    record.MRUDockID = pane->m_uMRUDockID;
    record.MRUDockPos = pane->m_rectMRUDockPos;
    record.MRUFloatStyle = pane->m_dwMRUFloatStyle;
    record.posFloatX = pane->m_ptMRUFloatPos.x;
    record.posFloatY = pane->m_ptMRUFloatPos.y;
    record.sizeFloatCX = pane->m_szFloat.cx;
    record.sizeFloatCY = pane->m_szFloat.cy;
    record.sizeHorzCX = pane->m_szHorz.cx;
    record.sizeHorzCY = pane->m_szHorz.cy;
    record.sizeVertCX = pane->m_szVert.cx;
    record.sizeVertCY = pane->m_szVert.cy;
}
