// The About box of the Help menu: its texts, and the native box it opens.
//
// On GTK the toolkit shows the native about dialog, not modal and not a
// toolkit window; the test finds it among GTK's top-level windows through the
// GTK library already loaded in the process.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "commandWindow.h"
#include "guiSupport.h"
#include "orvoAboutInfo.h"

namespace {

const char* const DESCRIPTION =
    "ORVO uses advanced technology of Direct Volume Rendering based on GPU\n"
    "providing an interactive interface for diagnosing of cortical lesions in the human brain.\n"
    "It comprises planar and curvilinear cropping, erasing\n"
    "of samples 3D, length measurements and customizable 1D transfer functon.\n";

TEST(AboutInfo, Texts)
{
    const wxAboutDialogInfo info = orvoAboutInfo();
    EXPECT_EQ(info.GetDescription(), DESCRIPTION);
    EXPECT_EQ(info.GetVersion(), "1.0 Beta");
    EXPECT_FALSE(info.GetName().empty());
    EXPECT_EQ(info.GetDevelopers().size(), 3u);
    EXPECT_TRUE(info.HasWebSite());
    EXPECT_TRUE(info.GetWebSiteURL().StartsWith("https://"));
    EXPECT_TRUE(info.HasCopyright());
}

// The few GTK calls needed, looked up at run time (GList is a plain list).
struct GList {
    void* data;
    GList* next;
    GList* prev;
};
template <typename F>
F gtk(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

TEST(AboutBox, HelpMenuShowsTheNativeBox)
{
    auto listToplevels = gtk<GList* (*)()>("gtk_window_list_toplevels");
    auto freeList = gtk<void (*)(GList*)>("g_list_free");
    auto title = gtk<const char* (*)(void*)>("gtk_window_get_title");
    auto visible = gtk<int (*)(void*)>("gtk_widget_get_visible");
    auto comments = gtk<const char* (*)(void*)>("gtk_about_dialog_get_comments");
    auto version = gtk<const char* (*)(void*)>("gtk_about_dialog_get_version");
    auto website = gtk<const char* (*)(void*)>("gtk_about_dialog_get_website");
    auto authors = gtk<const char* const* (*)(void*)>("gtk_about_dialog_get_authors");
    auto respond = gtk<void (*)(void*, int)>("gtk_dialog_response");
    ASSERT_TRUE(listToplevels && freeList && title && visible && comments && version && website && authors && respond);

    CommandWindow* window = newShownWindow<CommandWindow>();
    window->menu(window->aboutId());

    const std::string wanted = "About " + orvoAboutInfo().GetName().utf8_string();
    void* box = nullptr;
    waitUntil([&] {
        GList* all = listToplevels();
        for (GList* n = all; n && !box; n = n->next) {
            const char* t = title(n->data);
            if (t && wanted == t && visible(n->data))
                box = n->data;
        }
        freeList(all);
        return box != nullptr;
    });
    ASSERT_NE(box, nullptr) << "no visible window titled \"" << wanted << "\"";
    EXPECT_STREQ(comments(box), DESCRIPTION);
    EXPECT_STREQ(version(box), "1.0 Beta");
    EXPECT_STREQ(website(box), orvoAboutInfo().GetWebSiteURL().utf8_string().c_str());
    int people = 0;
    for (const char* const* a = authors(box); a && *a; ++a)
        ++people;
    EXPECT_EQ(people, 3);

    const int GTK_RESPONSE_CLOSE = -7;
    respond(box, GTK_RESPONSE_CLOSE);  // closes it as its Close button does
    pumpEvents(100);
    window->Destroy();
    pumpEvents();
}

}  // namespace
