-- Reopens the saved session, reports the parameters Ardour shows and saves it again.
local session = open_session ()
local processor = the_track (session):nth_plugin (0)
assert (not processor:isnil (), "the reloaded track has no plug-in")
ARDOUR.LuaAPI.usleep (200000)
report_parameters (processor)
session:save_state ("")
close_session ()
print ("RELOADED")
