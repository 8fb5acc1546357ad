// The debug-option record: the values of the debug options, a block of fields inside the game-wide
// state (EGlobal). Every subsystem that honours an option reads its field directly; the registry
// ECheats only lists, edits and dumps them. The EGlobal constructor zeroes the record and stores
// the defaults. Bool fields are one byte holding 0 or 1; texts are zero-terminated in the given
// sizes.
#pragma once

#include <cstdint>

struct ZEMCheats {
  char BOOT2[32];
  char VER[8];
  char VMODE[8];
  char TEXT_TEST_STRING[256];
  char cheat_version[8];
  uint8_t sku;
  uint8_t override_ngh_tutorial_stage;
  uint8_t override_ngh_tutorial_house;
  bool enable_display_anim_names;
  bool enable_anim_preload_checks;
  bool dont_check_savegame_version;
  bool enable_3d_wall_fade;
  bool display_performance_metrics;
  bool display_text_boundaries;
  bool display_motive_values;
  bool disable_quelt_dialogs;
  bool enable_modal_dialog_timeout;
  bool disable_object_highlighting;
  bool enable_all_lots_on_map;
  bool mux_win32_emulates_xbox_buttons;
  bool mux_win32_emulates_ngc_buttons;
  bool mux_win32_emulates_ps2asia_buttons;
  bool enable_flash_bounding_boxes;
  bool enable_flash_debug_messages;
  bool enable_kel_debugger;
  bool enable_hdd_support;
  uint8_t skip_to_lot;
  bool wants_and_fears_log_autocapture;
  bool enable_character_diagnotics;
  bool enable_build_past_fire_code;
  bool skip_assert_waitforbutton;
  bool default_vibration_off;
  bool sequence_lots;
  float sequence_lots_min_sec;
  float sequence_lots_max_sec;
  bool sequence_lots_ff;
  bool force_auto_skin_change;
  bool show_missing_assets;
  bool enable_override;
  bool enable_all_interactors;
  bool disable_pet_wants_balloons;
  bool enable_vertex_blend;
  bool enable_player_selectable_pets;
  bool disable_passive_influence;
  bool disable_PI_MFJH;
  bool disable_PI_AllButMFJH;
  bool motive_delta_logging;
  bool enable_uneven_terrain;
  bool enable_ik;
  bool disable_additional_raycasting;
  bool enable_midlot_fade_flags;
  bool objects_debug_draw;
  float streaming_radius;
  bool worldlayout_by_naming_convention;
  bool load_lot_by_lot;
  bool streaming_metrics;
  bool write_streaming_metrics_to_NAND;
  bool enable_routing_debug_draw;
  bool enable_debug_draw_route;
  bool enable_debug_draw_route_person_bound;
  bool enable_draw_partition_of_each_npc;
  bool enable_draw_partition_of_selected_tuk;
  bool enable_draw_world_routing_way_point;
  bool lite_routing_debug_draw;
  bool enable_allow_piemenu_for_object_in_other_room;
  bool add_cheat_item_to_inventory;
  bool enable_free_items;
  bool show_selector_names;
  bool enable_clothing_catalog;
  bool enable_all_objects_moveable;
  bool ignore_damage;
  bool enable_new_main_menu;
  bool enable_default_as_male;
  bool enable_tuk_npc_editing;
  bool enable_ruq_icon_editing;
  bool enable_caf_relation_editing;
  bool enable_ruq_extra_debug_info;
  bool enable_ruq_tweak_ui;
  bool disable_shower_curtain;
  bool enable_ruq;
  bool display_game_assets_in_ruq;
  bool enable_second_player;
  bool bypass_recipes;
  bool place_with_upgraded_recipe;
  bool can_place_wall_outside;
  bool render_shell_ext_dyn_walls;
  bool dbg_shell_walls;
  bool furnished_shells;
  bool can_place_without_restriction;
  uint8_t force_shell_story_to_render;
  bool enable_sound;
  int16_t add_opportunity;
  bool show_candidate_wishes;
  bool force_sync_head_revision_qdata;
  bool skip_startup_movies;
  bool skip_intro_movie;
  bool skip_vorlo_logo;
  bool skip_start_screen;
  bool skip_lot_intro;
  bool zest_disable;
  bool enable_screen_shot_cam;
  bool show_fire_code_values;
  bool display_logical_lots;
  uint8_t player_start_lot_id;
  bool start_at_teleport_location;
  float teleport_tuk_x;
  float teleport_tuk_y;
  uint8_t teleport_tuk_z;
  int8_t starting_hour;
  bool skip_tutorial_boxes;
  bool display_streaming_radius;
  bool stress_test_app;
  bool stress_test_app_autonomy;
  bool always_good_motive_on_selected_tuk;
  int16_t start_with_lifetime_hapiness_point;
  bool stop_reading_DPD;
  bool enable_DPD_Panning;
  bool use_wii_multipass_shaders;
  bool use_new_wii_shader_system;
  bool use_wii_cpu_smooth_skins;
  bool show_object_slots;
  uint8_t max_spawned_tuks;
  uint8_t max_displayed_tuks;
};

// The address of the debug-option record (the game singletons' `Globs::pZEMCheats`), published
// by EGlobal::LoadPreGlobalRequirements; null before.
ZEMCheats* GetZEMCheats();
void SetZEMCheats(ZEMCheats* cheats);

// Six debug options are class statics of the behaviour machine and of the person class: the
// interpreter's primitive profiling (`TreeTuk::sTestingTooLongInPrim`, `sTooLongInPrimTime`,
// `sTooLongInTickTime`, `sTraceOnlyOnPrimBreak`), its step limit `TreeTuk::sMaxIterations` and
// the person's scaled interaction choices `cXPerson::sUseScalingInteractionRange`.
