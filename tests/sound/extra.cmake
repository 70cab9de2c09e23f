# The output test times real playback through an SDL driver.
set(ZV_RUN_ALONE "SoundOutput.*")
