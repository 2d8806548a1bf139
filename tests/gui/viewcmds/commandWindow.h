// The main window with access to the controls of the view commands; their
// events are sent with the helpers of syntheticEvents.h, through each
// control's own handler, where the layout connected the controller's.
#ifndef ORVO_TEST_VIEWCMDS_COMMAND_WINDOW_H
#define ORVO_TEST_VIEWCMDS_COMMAND_WINDOW_H

#include <string>

#include <wx/menu.h>
#include <wx/treectrl.h>

#include "syntheticEvents.h"
#include "viewsProbe.h"

class CommandWindow : public ViewsProbe {
public:
    wxWindow* zoomIn() const { return m_ButtonZoomIn; }
    wxWindow* zoomOut() const { return m_ButtonZoomOut; }
    wxChoice* channelChoice() const { return m_choiceTFChannel; }
    wxWindow* resetValue() const { return m_buttonTFReset; }
    wxCheckBox* boundingBox() const { return m_BoundBox; }
    wxCheckBox* crosshair() const { return m_checkBoxDraw3DCrosshair; }
    wxCheckBox* drawBox(int plane) const
    {
        return plane == orvoAXIAL ? m_checkBoxDrawAxial : plane == orvoSAGITTAL ? m_checkBoxDrawSagittal
                                                                                : m_checkBoxDrawCoronal;
    }
    wxCheckBox* clipBox(int plane) const
    {
        return plane == orvoAXIAL ? m_checkBoxClipAxial : plane == orvoSAGITTAL ? m_checkBoxClipSagittal
                                                                                : m_checkBoxClipCoronal;
    }
    wxSlider* depthSlider() const { return m_sliderCurvilinearReformattingDepth; }
    bool saveEnabled() const { return m_ButtonSaveORVOdata->IsThisEnabled() && m_menuFileSaveAs->IsEnabled(); }
    int aboutId() const { return m_menuHelp->FindItemByPosition(0)->GetId(); }

    // A View menu item (or any menu identifier) as the menu bar sends it.
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(this);
        GetEventHandler()->ProcessEvent(event);
    }
    void selectTreeItem()
    {
        wxTreeCtrl* control = tree();
        wxTreeEvent event(wxEVT_TREE_SEL_CHANGED, control, control->GetRootItem());
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }
};

#endif
