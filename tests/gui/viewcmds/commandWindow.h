// The main window with access to the controls of the view commands, and each
// control's event sent the way the toolkit sends it: through the control's own
// event handler, where the layout connected the controller's handler.
#ifndef ORVO_TEST_VIEWCMDS_COMMAND_WINDOW_H
#define ORVO_TEST_VIEWCMDS_COMMAND_WINDOW_H

#include <string>

#include <wx/menu.h>
#include <wx/treectrl.h>

#include "viewsProbe.h"

// Hands the tests the main window's own control members and sends events to them without any real
// mouse or keyboard input. The accessors return plain pointers into the live window, so they are
// of use only while it exists. The senders fill an event with the control's identifier and the
// control as its source, then pass it to the control's handler chain. ProcessEvent runs the
// handlers before it returns, so a test can check their effects on its next line.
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
        // Coronal is the fall-through: a plane that is neither axial nor sagittal yields the
        // coronal box.
        return plane == orvoAXIAL ? m_checkBoxDrawAxial : plane == orvoSAGITTAL ? m_checkBoxDrawSagittal
                                                                                : m_checkBoxDrawCoronal;
    }
    wxCheckBox* clipBox(int plane) const
    {
        return plane == orvoAXIAL ? m_checkBoxClipAxial : plane == orvoSAGITTAL ? m_checkBoxClipSagittal
                                                                                : m_checkBoxClipCoronal;
    }
    wxSlider* brushSlider() const { return m_sliderBrushSize; }
    wxCheckBox* eraserBox() const { return m_checkBoxEraser; }
    wxWindow* eraserButton() const { return m_ButtonEraser; }
    // The controls of the reformatting page, by the name a test table uses.
    wxWindow* reformatControl(const std::string& name) const
    {
        if (name == "Paint") return m_buttonPaint;
        if (name == "Reset") return m_buttonCurvilinearReformattingReset;
        if (name == "Crop") return m_buttonCrop;
        if (name == "DepthLabel") return m_staticTextSliderCurvRef;
        if (name == "DepthSlider") return m_sliderCurvilinearReformattingDepth;
        // Reached by each name not matched above, so a misspelt name yields this field and not
        // null.
        return m_textCurvilinearReformattingDepth;  // "DepthField"
    }
    wxSlider* depthSlider() const { return m_sliderCurvilinearReformattingDepth; }
    // IsThisEnabled reads the button's own state and ignores a disabled parent; the menu item must
    // agree with it.
    bool saveEnabled() const { return m_ButtonSaveORVOdata->IsThisEnabled() && m_menuFileSaveAs->IsEnabled(); }
    // Relies on the wanted item being the first in the Help menu.
    int aboutId() const { return m_menuHelp->FindItemByPosition(0)->GetId(); }

    // A View menu item (or any menu identifier) as the menu bar sends it.
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(this);
        GetEventHandler()->ProcessEvent(event);
    }
    void button(wxWindow* control)
    {
        wxCommandEvent event(wxEVT_BUTTON, control->GetId());
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }
    void choose(wxChoice* control, int selection)
    {
        // SetSelection sends no event by itself, which is why one is built here; setting the
        // control first lets a handler read either the control or the event.
        control->SetSelection(selection);
        wxCommandEvent event(wxEVT_CHOICE, control->GetId());
        event.SetEventObject(control);
        event.SetInt(selection);
        control->GetEventHandler()->ProcessEvent(event);
    }
    void tick(wxCheckBox* control, bool on)
    {
        control->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, control->GetId());
        event.SetEventObject(control);
        // The event's IsChecked reads this integer, so it has to match the box's new value.
        event.SetInt(on ? 1 : 0);
        control->GetEventHandler()->ProcessEvent(event);
    }
    void scroll(wxWindow* control, wxEventType type, int position)
    {
        // The position travels only in the event; the control's own thumb or value is not set
        // here.
        wxScrollEvent event(type, control->GetId(), position, wxHORIZONTAL);
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }
    void selectTreeItem()
    {
        wxTreeCtrl* control = tree();
        // Names the root as the selected item without changing the tree's actual selection.
        wxTreeEvent event(wxEVT_TREE_SEL_CHANGED, control, control->GetRootItem());
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }
};

#endif
