-- Shared by the scripts that open the test session: the plug-in on the track and its parameters.
-- Set by the caller: session_dir, session_name, sample_rate, plugin_type ("VST3" or "LV2"),
-- parameters (a list of { id =, index =, value = }: VST3 values are normalised, LV2 values plain).

function open_session ()
	local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
	assert (backend, "the dummy backend is not available")
	backend:set_sample_rate (sample_rate)
	local session = load_session (session_dir, session_name)
	assert (session, "cannot load the session in " .. session_dir)
	return session
end

function the_track (session)
	for route in session:get_tracks ():iter () do
		return route
	end
end

-- An LV2 parameter of JUCE's plug-ins is a property, reached through its automation control.
function lv2_control (processor, id)
	local automatable = processor:to_automatable ()
	for parameter in automatable:all_automatable_params ():iter () do
		local control = automatable:automation_control (parameter, false)
		if not control:isnil () and string.sub (control:name (), -(#id + 1)) == ":" .. id then
			return control
		end
	end
	error ("no LV2 parameter " .. id)
end

function set_parameter (processor, parameter)
	if plugin_type == "VST3" then
		assert (ARDOUR.LuaAPI.set_processor_param (processor, parameter.index, parameter.value))
	else
		lv2_control (processor, parameter.id):set_value (parameter.value, PBD.GroupControlDisposition.NoGroup)
	end
end

function parameter_value (processor, parameter)
	if plugin_type == "VST3" then
		return ARDOUR.LuaAPI.get_processor_param (processor, parameter.index, true)
	end
	return lv2_control (processor, parameter.id):get_value ()
end

function report_parameters (processor)
	for _, parameter in ipairs (parameters) do
		print (string.format ("VALUE %s %.9g", parameter.id, parameter_value (processor, parameter)))
	end
end
