

namespace vexedit {

#pragma once

// The busy cursor over the editor's windows while work on a large layout holds up the event loop
// (loading or generating thousands of keys). Shown from the call until the editor is back in its
// event loop; further calls meanwhile change nothing.
class BusyCursor
{
public:
    static void showUntilIdle();
    // Takes the busy cursor away at once (a dialog the user works in comes up before the work).
    static void restore();
    // Whether the editor shows the busy cursor now.
    static bool shown();
};

} // namespace vexedit
