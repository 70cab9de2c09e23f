-- The options dialog: the sound levels and switches, full screen and tutorials, opened from the main menu.
--
-- The OptionsWindow sets every switch and slider from the player's settings
-- when the dialog opens and applies a slider's level at once; the switches
-- act through the settings' own globals. The close button stores the levels
-- and fades the dialog out. Sliders and the close button are direct children
-- of the window, so the fade-out takes them away at once.

local kInk = Color(46, 30, 20)
local kSoftInk = Color(92, 68, 48)
local kLabelOnBrass = Color(46, 30, 20)
local kLabelOnVelvet = Color(252, 246, 228)

local kTitleFont = "fonts/title.mvec"
local kSerifFont = "fonts/rosewood_fill.mvec"
local kBodyFont = "fonts/default.mvec"

local kCheckbox = { "buttons/checkbox_off", "buttons/checkbox_on", "buttons/checkbox_off_over", "buttons/checkbox_on_over" }

local function Label(name, x, y, w, h, font, size, colour, flags, label)
  return Text{ name = name, x = x, y = y, w = w, h = h, flags = flags or kHAlignLeft + kVAlignCenter,
    font = { font, size, colour }, label = label or "" }
end

-- A check box; its label is a sibling, so the box alone takes the clicks.
local function Switch(name, x, y, command)
  return Button{ name = name, x = x, y = y, type = kToggle, graphics = kCheckbox, command = command }
end

local function LevelSlider(name, x, y)
  return Slider{ name = name, x = x, y = y, w = 170, h = 30,
    railtop = "gfx/slider_rail_top", railmid = "gfx/slider_rail_mid", railbot = "gfx/slider_rail_bot",
    sliderimage = "buttons/slider_thumb_up", sliderrollimage = "buttons/slider_thumb_over" }
end

-- The display may refuse to change: the box then shows what is.
local function FullScreenPressed()
  if not ToggleFullScreen() then
    SetButtonToggleState("options_fullscreen_button", not GetButtonToggleState("options_fullscreen_button"))
  end
end

MakeDialog{
  name = "options",
  OptionsWindow{ name = "options_window", x = 0, y = 0, w = 800, h = 600, rfadeup = true,
    Bitmap{ name = "options_frame", x = 140, y = 60, image = "panels/options",
      Label("options_sound_heading", 110, 36, 360, 34, kTitleFont, 26, kInk, nil, "options_sound"),
      Label("options_mute_label", 144, 82, 320, 28, kSerifFont, 19, kInk, nil, "options_mute"),
      Label("options_sfx_label", 110, 130, 100, 30, kSerifFont, 19, kInk, nil, "options_sfx"),
      Label("options_sfx_on_label", 422, 130, 50, 30, kBodyFont, 15, kSoftInk, nil, "options_on"),
      Label("options_music_label", 110, 176, 100, 30, kSerifFont, 19, kInk, nil, "options_music"),
      Label("options_music_on_label", 422, 176, 50, 30, kBodyFont, 15, kSoftInk, nil, "options_on"),
      Label("options_play_heading", 110, 232, 360, 34, kTitleFont, 26, kInk, nil, "options_play"),
      Label("options_fullscreen_label", 144, 278, 320, 28, kSerifFont, 19, kInk, nil, "options_fullscreen"),
      Label("options_tutorials_label", 144, 320, 320, 28, kSerifFont, 19, kInk, nil, "options_tutorials"),
    },
    -- The ribbon carries the dialog's name down the left side: the window
    -- turns the text by 90 degrees about (50, 50), which lays its first line
    -- along x 70..100 of the text's box, reading downward.
    Bitmap{ name = "options_ribbon", x = 162, y = 50, image = "panels/options_ribbon" },
    Text{ name = "options_button_text", x = 112, y = 80, w = 240, h = 240, flags = kHAlignCenter + kVAlignTop,
      font = { kTitleFont, 30, kLabelOnVelvet }, label = "options_title" },

    Switch("options_mute_button", 250, 142, function() ToggleSoundMute() end),
    LevelSlider("options_sfx_slider", 344, 190),
    Switch("options_sfx_mute_button", 530, 191, function() ToggleSFXMute() end),
    LevelSlider("options_music_slider", 344, 236),
    Switch("options_music_mute_button", 530, 237, function() ToggleMusicMute() end),
    Switch("options_fullscreen_button", 250, 338, FullScreenPressed),
    Switch("options_tutorialson_button", 250, 380, function() ToggleTutorials() end),

    Button{ name = "options_close", x = 355, y = 452,
      graphics = { "buttons/dialog_up", "buttons/dialog_down", "buttons/dialog_over" },
      command = function()
        SaveVolumes()
        FadeDown("CloseWindow('options_close')")
      end,
      Label("options_close_label", 0, 0, 160, 44, kSerifFont, 22, kLabelOnBrass, kHAlignCenter + kVAlignCenter,
        "options_close"),
    },
  },
}
