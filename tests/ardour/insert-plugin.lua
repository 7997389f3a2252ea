-- Inserts Quaventa first on the track, sets the test's parameters, reports them and saves.
local session = open_session ()
local kind = plugin_type == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
local processor = ARDOUR.LuaAPI.new_plugin (session, "Quaventa", kind, "")
assert (not processor:isnil (), "Ardour does not find the " .. plugin_type .. " of Quaventa")
assert (the_track (session):add_processor_by_index (processor, 0, nil, true) == 0)

for _, parameter in ipairs (parameters) do
	set_parameter (processor, parameter)
end

ARDOUR.LuaAPI.usleep (200000)
report_parameters (processor)
session:save_state ("")
close_session ()
print ("INSERTED")
