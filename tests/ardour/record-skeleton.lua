-- Records a few seconds from the dummy backend into a new session with one stereo track. Ardour 7's
-- Lua cannot import files, so the test then replaces the recorded sources with its own signal.
-- Set by the caller: session_dir, session_name, sample_rate, seconds.
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "the dummy backend is not available")
backend:set_sample_rate (sample_rate)
local session = create_session (session_dir, session_name, sample_rate)
assert (session, "cannot create a session in " .. session_dir)

local tracks = session:new_audio_track (2, 2, nil, 1, "Audio", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
tracks:front ():rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
session:maybe_enable_record (false)
session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (math.floor (seconds * 1000000))
session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (300000)
session:save_state ("")
close_session ()
print ("RECORDED")
