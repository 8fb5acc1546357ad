/*
 * Turns bilingual text tables into resources: language files, plus the boot notices, start-screen
 * art and menu icons, which are drawn here with the console's font. Texts run from the tables,
 * joined on first use with the wish and build/buy texts, through an English and a French writer
 * into named binaries. Pictures run from UTF-8 through one-byte characters, word wrapping and
 * glyph blending into an RGBA buffer, which is flipped and written as a texture. A shader is tied
 * to its texture by the id of the texture's name, so both places must spell that name alike. The
 * font is loaded once and shared, and has to be there before text is measured or drawn.
 */
#include "tools/sampledata/SampleTexts.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/resource/EResourceManager.h"
#include "platform/os/osfont.h"
#include "tools/gfxres/TextureWriter.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/quickdata/SocialTablesWriter.h"
#include "tools/sampledata/SampleBuildBuy.h"
#include "tools/sampledata/SampleData.h"
#include "tools/wishdata/WishTextWriter.h"

namespace {

// The texts the sample screens show on the main road and around it. The UI keys are the ones the
// screens ask for; the main-table keys are named by the sample movies' text fields.
const std::vector<SampleText> kSampleTexts = {
    // The start screen, and the notice over the boot and start screens.
    {"press_start_ngc", true, "Press A to begin", "Appuyez sur A pour commencer"},
    {"legal_notice", true, "Tuks sample data, made by the project's own tools",
     "Données d'exemple de Tuks, faites par les outils du projet"},
    // The main menu.
    {"mainmenu_entry_0", false, "New game", "Nouvelle partie"},
    {"mainmenu_entry_1", false, "Load a game", "Charger une partie"},
    {"mainmenu_entry_2", false, "Play together", "Jouer ensemble"},
    {"AMM_newGame", true, "Start a new household", "Fonder un nouveau foyer"},
    {"AMM_loadGame", true, "Saved games", "Parties sauvegardées"},
    {"AMM_multiplayer", true, "Play with friends", "Jouer entre amis"},
    {"corrupted", true, "Damaged save", "Sauvegarde abîmée"},
    {"ngc_newgame_body", true, "Every slot holds a game. Start a new one anyway?",
     "Tous les emplacements sont pris. Commencer quand même ?"},
    // Dates, times and money.
    {"month_January", true, "January", "janvier"},
    {"month_February", true, "February", "février"},
    {"month_March", true, "March", "mars"},
    {"month_April", true, "April", "avril"},
    {"month_May", true, "May", "mai"},
    {"month_June", true, "June", "juin"},
    {"month_July", true, "July", "juillet"},
    {"month_August", true, "August", "août"},
    {"month_September", true, "September", "septembre"},
    {"month_October", true, "October", "octobre"},
    {"month_November", true, "November", "novembre"},
    {"month_December", true, "December", "décembre"},
    {"time format", true, "<hour><:><min> <am-pm>", "<hours24><:><min>"},
    {"time seperator", true, ":", "h"},
    {"money_less_than_1000", true, "§<100s>", "<100s> §"},
    {"money_greater_than_999", true, "§<1000s>,<100s>", "<1000s> <100s> §"},
    // The HUD's clock: the game fills in the time.
    {"hud_clock", false, "<hour>:<minutes> <meridian>", "<hours24>h<minutes>"},
    // The live-mode panel and the upper-left panel.
    {"HLM_mood", false, "Mood", "Humeur"},
    {"HLM_points", true, "points", "points"},
    {"HLM_happiness", false, "Happiness", "Bonheur"},
    {"HLM_speed_normal", false, "Normal speed", "Vitesse normale"},
    {"HLM_speed_fast", false, "Fast", "Rapide"},
    {"HLM_speed_paused", false, "Paused", "En pause"},
    {"SM1_Hour", true, "h", "h"},
    {"LAR_action", false, "Busy", "Occupé"},
    // The town view, its lot window and the lifetime happiness window.
    {"TV1_filter0", true, "Home and work", "Maison et travail"},
    {"TV1_filter1", true, "Friends", "Amis"},
    {"TV1_filter2", true, "Places to go", "Sorties"},
    {"TV1_filter3", true, "Careers", "Carrières"},
    {"TV1_TutorialInGameMap", true, "Pick a place to go. Left and right change what the map shows.",
     "Choisissez où aller. Gauche et droite changent ce que montre la carte."},
    {"TV1_TutorialEntryMap", true, "Pick a lot for the new household.",
     "Choisissez un terrain pour le nouveau foyer."},
    {"TV1_TutorialMovingMap", true, "Pick the household's new home.",
     "Choisissez la nouvelle maison du foyer."},
    {"TV1_tukHouse", true, "Home", "Maison"},
    {"TV1_opportunity", true, "Opportunity", "Opportunité"},
    {"TV1_Size", true, "Size:", "Taille :"},
    {"TV1_goHere", false, "Go here", "Y aller"},
    {"TVW_EmptyLot_Description", true, "An empty lot, ready to build on.",
     "Un terrain vide, prêt à bâtir."},
    {"TV1_SureToBuy_FirstBuy", true, "Buy this lot and move in?",
     "Acheter ce terrain et s'y installer ?"},
    {"ngc_yesno_savebeforeruqexit_body", true, "Save the game before the household moves in?",
     "Sauvegarder la partie avant l'emménagement ?"},
    {"yes", true, "Yes", "Oui"},
    {"no", true, "No", "Non"},
    {"HPW_Total_Collected", true, "<RewardsPts> lifetime happiness points",
     "<RewardsPts> points de bonheur"},
    // The person menu: its categories, their rows and the panels' words.
    {"sm1_needs", true, "Needs", "Besoins"},
    {"sm1_moodlets", true, "Moodlets", "Humeurs"},
    {"sm1_wishes_and_opportunities", true, "Wishes", "Souhaits"},
    {"sm1_skills", true, "Skills", "Compétences"},
    {"sm1_career", true, "Career", "Carrière"},
    {"sm1_relationships", true, "Relationships", "Relations"},
    {"sm1_tukology", true, "Tukology", "Tukologie"},
    {"sm1_rewards", true, "Rewards", "Récompenses"},
    {"sm1_Inventory", true, "Inventory", "Inventaire"},
    {"sm1_LifetimeHappiness", true, "Lifetime Happiness", "Bonheur de toute une vie"},
    {"sm1_All", true, "All", "Tous"},
    {"sm1_Family", true, "Family", "Famille"},
    {"sm1_Work", true, "Work", "Travail"},
    {"sm1_Friend", true, "Friends", "Amis"},
    {"sm1_Reward", true, "Rewards", "Récompenses"},
    {"sm1_Wonders", true, "Wonders", "Merveilles"},
    {"sm1_Hunger", true, "Hunger", "Faim"},
    {"sm1_Energy", true, "Energy", "Énergie"},
    {"sm1_Social", true, "Social", "Social"},
    {"sm1_Bladder", true, "Bladder", "Vessie"},
    {"sm1_Hygiene", true, "Hygiene", "Hygiène"},
    {"sm1_Fun", true, "Fun", "Distraction"},
    {"sm1_RelationshipNone", true, "None", "Aucun"},
    {"sm1_Relationship_Father", true, "Father", "Père"},
    {"sm1_Relationship_Mother", true, "Mother", "Mère"},
    {"sm1_Relationship_Brother", true, "Brother", "Frère"},
    {"sm1_Relationship_Sister", true, "Sister", "Sœur"},
    {"sm1_Relationship_Garcon", true, "Son", "Fils"},
    {"sm1_Relationship_Fille", true, "Daughter", "Fille"},
    {"Tuk_Menu_No_Relationships", true, "No relationships yet", "Aucune relation"},
    {"Tuk_Menu_No_Skills", true, "No skills yet", "Aucune compétence"},
    // The names of the sample furniture's interactions in the pie menu ("interaction_" with the
    // piece's name and the entry's index); "/" makes a sub-menu.
    {"interaction_bed_0", false, "Sleep", "Dormir"},
    {"interaction_fridge_0", false, "Have a Snack", "Grignoter"},
    {"interaction_counter_0", false, "Prepare a Meal", "Préparer un repas"},
    {"interaction_toilet_0", false, "Use", "Utiliser"},
    {"interaction_shower_0", false, "Take a Shower", "Prendre une douche"},
    {"interaction_sofa_0", false, "Sit/Watch the Clouds", "S'asseoir/Regarder les nuages"},
    {"interaction_sofa_1", false, "Sit/Nap", "S'asseoir/Faire la sieste"},
    {"interaction_chess_table_0", false, "Play Chess", "Jouer aux échecs"},
    {"interaction_bookshelf_0", false, "Buy Books", "Acheter des livres"},
    {"interaction_phone_0", false, "Call...", "Appeler..."},
    {"interaction_phone_1", false, "Find a Job", "Trouver un emploi"},
    // The furniture's catalogue names ("catalog_" with the piece's name).
    {"catalog_bed", false, "Bed", "Lit"},
    {"catalog_fridge", false, "Fridge", "Frigo"},
    {"catalog_counter", false, "Counter", "Comptoir"},
    {"catalog_toilet", false, "Toilet", "Toilettes"},
    {"catalog_shower", false, "Shower", "Douche"},
    {"catalog_sofa", false, "Sofa", "Canapé"},
    {"catalog_door", false, "Door", "Porte"},
    {"catalog_chess_table", false, "Chess Table", "Table d'échecs"},
    {"catalog_bookshelf", false, "Bookshelf", "Bibliothèque"},
    {"catalog_phone", false, "Phone", "Téléphone"},
    {"catalog_book", false, "Book", "Livre"},
    // The bookstore's shopping screen: its title's parts (the stock, the action, the filter; a
    // filter's text shows with its spaces made underscores, so each is one word) and the quit
    // question.
    {"SHP_shopping", true, "Shopping", "Achats"},
    {"SHP_buy", true, "Buy", "Acheter"},
    {"SHP_sell", true, "Sell", "Vendre"},
    {"SHP_all", true, "All", "Tout"},
    {"SHP_fiction", true, "Fiction", "Romans"},
    {"SHP_non_fiction", true, "Non-fiction", "Documents"},
    {"SHP_semi_fiction", true, "Semi-fiction", "Récits"},
    {"SHP_skills", true, "Skills", "Compétences"},
    {"SHP_cooking_recipe", true, "Recipes", "Recettes"},
    {"SHP_quit", true, "Leave the shop without buying?", "Quitter la boutique sans rien acheter ?"},
    // The pie menu's slot that opens the full menu of direct control.
    {"more", true, "More...", "Plus..."},
    // The weekdays the in-game screens show, Monday first.
    {"day_1", true, "Monday", "lundi"},
    {"day_2", true, "Tuesday", "mardi"},
    {"day_3", true, "Wednesday", "mercredi"},
    {"day_4", true, "Thursday", "jeudi"},
    {"day_5", true, "Friday", "vendredi"},
    {"day_6", true, "Saturday", "samedi"},
    {"day_7", true, "Sunday", "dimanche"},
    // The family-creation screen.
    {"cf1_add_tuk", true, "Add a Tuk", "Ajouter un Tuk"},
    {"cf1_done", true, "Done", "Terminé"},
    {"cf1_edit", true, "Edit", "Modifier"},
    {"cf1_delete", true, "Delete", "Supprimer"},
    {"cf1_create_new_tuk", true, "New Tuk", "Nouveau Tuk"},
    {"cf1_create_from_parents", true, "From two parents", "À partir de deux parents"},
    {"CAF_quitConfirm", true, "Leave for the main menu? The household is lost.",
     "Retourner au menu principal ? Le foyer sera perdu."},
    {"CAF_deleteConfirm", true, "Delete this Tuk?", "Supprimer ce Tuk ?"},
    {"Tutorial_RUQ_StartWithAdults", true, "A household needs at least one adult.",
     "Un foyer a besoin d'au moins un adulte."},
    {"Tutorial_CAFEntry", true, "Put your household together, then choose Done.",
     "Composez votre foyer, puis choisissez Terminé."},
    // Build/buy's message after the household's first house is placed.
    {"Tutorial_BuildWalls", true,
     "Your house stands. Choose Build to add walls, doors and windows of your own.",
     "Votre maison est là. Choisissez Construire pour ajouter vos murs, portes et fenêtres."},
    // The person-creation screen.
    {"CS1_basics", true, "Basics", "Bases"},
    {"cs1_hair", true, "Hair", "Cheveux"},
    {"cs1_looks", true, "Looks", "Visage"},
    {"cs1_clothes", true, "Clothes", "Vêtements"},
    {"DEF_done", true, "Done", "Terminé"},
    {"DEF_hour", true, "hour", "heure"},
    // The sample career, its jobs and its work day's actions.
    {"career_1_name", false, "Business", "Affaires"},
    {"career_1_job_0", false, "Mailroom Clerk", "Employé du courrier"},
    {"career_1_job_1", false, "Office Assistant", "Assistant de bureau"},
    {"career_1_job_2", false, "Sales Agent", "Agent commercial"},
    {"career_1_job_3", false, "Team Lead", "Chef d'équipe"},
    {"career_1_job_4", false, "Manager", "Responsable"},
    {"career_1_job_5", false, "Regional Manager", "Responsable régional"},
    {"career_1_job_6", false, "Director", "Directeur"},
    {"career_1_job_7", false, "Vice President", "Vice-président"},
    {"career_1_job_8", false, "President", "Président"},
    {"career_1_job_9", false, "Chief Executive", "Président-directeur général"},
    {"career_1_job_description", false, "Sort the post and learn how the office runs.",
     "Trier le courrier et apprendre la marche du bureau."},
    {"career_action_work", false, "Work Hard", "Travailler dur"},
    {"career_action_meeting", false, "Attend a Meeting", "Assister à une réunion"},
    {"career_action_project", false, "Lead a Project", "Mener un projet"},
    {"career_action_chat", false, "Chat with Coworkers", "Discuter avec les collègues"},
    {"DEF_infomation", true, "Name and age", "Nom et âge"},
    {"cs1_bodymorph", true, "Body", "Corps"},
    {"cs1_trait", true, "Traits", "Traits"},
    {"CS1_LifetimeWish", true, "Lifetime wish", "Souhait de toute une vie"},
    {"cs1_hair_style", true, "Hair style", "Coiffure"},
    {"cs1_eyebrows", true, "Eyebrows", "Sourcils"},
    {"cs1_beard", true, "Beard", "Barbe"},
    {"cs1_hair_color", true, "Hair colour", "Couleur des cheveux"},
    {"cs1_ear", true, "Ears", "Oreilles"},
    {"cs1_eyes", true, "Eyes", "Yeux"},
    {"cs1_nose", true, "Nose", "Nez"},
    {"cs1_mouth", true, "Mouth", "Bouche"},
    {"cs1_makeup", true, "Make-up", "Maquillage"},
    {"cs1_tattoo", true, "Tattoos", "Tatouages"},
    {"cs1_everyday", true, "Everyday", "Quotidien"},
    {"cs1_formal", true, "Formal", "Habillé"},
    {"cs1_sleepwear", true, "Sleepwear", "Nuit"},
    {"cs1_athletic", true, "Athletic", "Sport"},
    {"cs1_swimWear", true, "Swimwear", "Bain"},
    {"RUQ_quitConfirm", true, "Leave without keeping this Tuk?", "Quitter sans garder ce Tuk ?"},
    {"RUQ_Quitconfirm_edit", true, "Leave without keeping the changes?", "Quitter sans garder les changements ?"},
    {"Tutorial_RUQEntry", true, "Make your Tuk, then choose Done.", "Créez votre Tuk, puis choisissez Terminé."},
    {"k2y_enter_first_name", true, "First name", "Prénom"},
    {"k2y_enter_last_name", true, "Last name", "Nom"},
    {"CS1_wishName_superPopular", true, "Super popular", "Super populaire"},
    {"CS1_wishName_cash", true, "Rolling in cash", "Rouler sur l'or"},
    {"CS1_wishName_rockStar", true, "Rock star", "Rock star"},
    {"CS1_wishName_surroundedByFamily", true, "Surrounded by family", "Entouré de sa famille"},
    // The pause menu.
    {"PA1_Pause_Menu", true, "Paused", "Pause"},
    {"PA1_Quit", true, "Quit", "Quitter"},
    {"PA1_Controls", true, "Controls", "Commandes"},
    {"PA1_Save", true, "Save", "Sauvegarder"},
    {"PA1_Camera", true, "Camera", "Caméra"},
    {"PA1_Audio", true, "Sound", "Son"},
    {"PA1_Lifespan", true, "Lifespan", "Durée de vie"},
    {"PA1_free", true, "Empty slot", "Emplacement libre"},
    {"PA1_PauseMenu_TukLifespan_Description", true, "How long your Tuks live.",
     "La durée de vie de vos Tuks."},
    {"pause_quit_entry", false, "Quit to the main menu", "Retour au menu principal"},
    {"pause_camera_0", false, "Follow the Tuk", "Suivre le Tuk"},
    {"pause_camera_1", false, "Free camera", "Caméra libre"},
    {"pause_lifespan_0", false, "Short", "Courte"},
    {"pause_lifespan_1", false, "Normal", "Normale"},
    {"pause_lifespan_2", false, "Long", "Longue"},
    // Messages and questions.
    {"PA1_Quit_Continue", true, "Quit to the main menu? Unsaved days are lost.",
     "Revenir au menu principal ? Les jours non sauvegardés seront perdus."},
    {"ngc_yesno_overwrite_body", true, "Write over the game saved in this slot?",
     "Remplacer la partie sauvegardée ici ?"},
    {"ngc_info_savingdata_body", true, "Saving... Please leave the console on.",
     "Sauvegarde en cours... Laissez la console allumée."},
    {"ngc_ok_savesuccess_body", true, "Your game is saved.", "Votre partie est sauvegardée."},
    {"save_failed", true, "The game could not be saved.", "La partie n'a pas pu être sauvegardée."},
    {"ngc_ok_loadfailed_body", true, "This save cannot be read.",
     "Cette sauvegarde ne peut pas être lue."},
    {"DEF_yes", true, "Yes", "Oui"},
    {"DEF_no", true, "No", "Non"},
    {"DEF_ok", true, "OK", "OK"},
    {"DEF_continue", true, "Continue", "Continuer"},
    {"trc_nand_07_continue", true, "Continue", "Continuer"},
    {"ngc_deletefile", true, "Delete", "Supprimer"},
    {"ngc_continue", true, "Continue", "Continuer"},
    {"ngc_manage_memcard", true, "Manage memory", "Gérer la mémoire"},
    // The save banner.
    {"ngc_ipl_banner_1", true, "The Tuks", "Les Tuks"},
    {"ngc_ipl_banner_2", true, "A town that lives", "Une ville qui vit"},
    // The names a new game starts with.
    {"default_player1_first_name", true, "Robin", "Robin"},
    {"default_player1_last_name", true, "Larkspur", "Larkspur"},
    // The notification screen: the titles of the notification kinds the sample's Tuks meet, and the
    // workplace's notice ("$Me" is the Tuk at work).
    {"TNS_workRelatedEvent", true, "Work", "Travail"},
    // The car pool's notices.
    {"TNS_CarpoolWork1Hour", true, "The car pool comes in an hour.",
     "Le covoiturage arrive dans une heure."},
    {"TNS_CarpoolLate", true, "The car pool left without you: you are late for work.",
     "Le covoiturage est parti sans vous : vous êtes en retard."},
    // The social pie menu's captions.
    {"objectsdb/misc:Socialization.More.Name", false, "More", "Plus"},
    {"objectsdb/misc:Socialization.Special.Name", false, "Special", "Spécial"},
    {"objectsdb/misc:Socialization.Opportunity.Name", false, "Opportunity", "Opportunité"},
    {"objectsdb/misc:Socialization.Cannot_Talk_Now.Name", false, "Cannot talk now",
     "Pas maintenant"},
    {"TNS_other", true, "News", "Nouvelles"},
    {"workplace_at_work", false, "$Me is at work until 5 pm.", "$Me est au travail jusqu'au soir."},
    // The moodlets' names (main-table keys "moodlet_" and the type's name).
    {"moodlet_HasToPee", false, "Has to Pee", "Envie pressante"},
    {"moodlet_ReallyHasToPee", false, "Really Has to Pee", "Envie urgente"},
    {"moodlet_Hungry", false, "Hungry", "Faim"},
    {"moodlet_VeryHungry", false, "Very Hungry", "Grande faim"},
    {"moodlet_Starving", false, "Starving", "Affamé"},
    {"moodlet_Sleepy", false, "Sleepy", "Somnolent"},
    {"moodlet_Tired", false, "Tired", "Fatigué"},
    {"moodlet_Exhausted", false, "Exhausted", "Exténué"},
    {"moodlet_SqueakyClean", false, "Squeaky Clean", "Tout propre"},
    {"moodlet_Grungy", false, "Grungy", "Crasseux"},
    {"moodlet_Smelly", false, "Smelly", "Malodorant"},
    {"moodlet_ComfortLow", false, "Comfy", "Confortable"},
    {"moodlet_ComfortHigh", false, "Very Comfy", "Bien installé"},
    {"moodlet_Strained", false, "Strained", "Tendu"},
    {"moodlet_Stressed", false, "Stressed", "Stressé"},
    {"moodlet_BeautifulView", false, "Beautiful View", "Belle vue"},
    {"moodlet_BeautifullyDecorated", false, "Beautifully Decorated", "Magnifiquement décoré"},
    {"moodlet_NicelyDecorated", false, "Nicely Decorated", "Joliment décoré"},
    {"moodlet_Decorated", false, "Decorated", "Décoré"},
    {"moodlet_NiceHouse", false, "Nice House", "Belle maison"},
    {"moodlet_TooManyPeople", false, "Too Many People", "Trop de monde"},
    {"moodlet_StirCrazy", false, "Stir Crazy", "Tourne en rond"},
    {"moodlet_Cool", false, "Cool", "Détendu"},
    // The sample opportunities: name, description, hint, completion, failure, progress.
    // The books of the bookstore (SampleTables::Books).
    {"objectsdb/books:HandyPrimer.Name", false, "Handy Tuk: A Primer", "Le Tuk bricoleur : initiation"},
    {"objectsdb/books:HandyPrimer.Description", false, "The first steps of fixing things yourself.", "Les premiers pas pour tout réparer soi-même."},
    {"objectsdb/books:HandyManual.Name", false, "Handy Tuk: The Manual", "Le Tuk bricoleur : le manuel"},
    {"objectsdb/books:HandyManual.Description", false, "Pipes, plugs and hinges, one chapter each.", "Tuyaux, prises et charnières, un chapitre chacun."},
    {"objectsdb/books:HandyMastery.Name", false, "Handy Tuk: Mastery", "Le Tuk bricoleur : maîtrise"},
    {"objectsdb/books:HandyMastery.Description", false, "For the Tuk who fixes the neighbours' things too.", "Pour le Tuk qui répare aussi chez les voisins."},
    {"objectsdb/books:LakeTales.Name", false, "Tales of the Lake", "Contes du lac"},
    {"objectsdb/books:LakeTales.Description", false, "Short stories to read by the water.", "Des nouvelles à lire au bord de l'eau."},
    {"objectsdb/books:TownAlmanac.Name", false, "The Town Almanac", "L'almanach de la ville"},
    {"objectsdb/books:TownAlmanac.Description", false, "The town's weather, fairs and birthdays, season by season.", "Le temps, les fêtes et les anniversaires de la ville, saison par saison."},
    {"objectsdb/opportunity:FixTheFridge.Name", false, "Fix the Fridge", "Réparer le frigo"},
    {"objectsdb/opportunity:FixTheFridge.Description", false, "Your neighbour's fridge rattles. Use your own fridge twice to learn how it works, then report back.", "Le frigo du voisin fait du bruit. Utilisez deux fois le vôtre, puis faites votre rapport."},
    {"objectsdb/opportunity:FixTheFridge.Hint", false, "Use the fridge.", "Utilisez le frigo."},
    {"objectsdb/opportunity:FixTheFridge.Completion", false, "The fridge hums again: $150 from a grateful neighbour.", "Le frigo ronronne : 150 $ du voisin."},
    {"objectsdb/opportunity:FixTheFridge.Failure", false, "Too late: the neighbour called a repairman.", "Trop tard : le voisin a appelé un réparateur."},
    {"objectsdb/opportunity:FixTheFridge.Progress", false, "Fridge used {Number} times.", "Frigo utilisé {Number} fois."},
    {"objectsdb/opportunity:MeetTheNeighbours.Name", false, "Meet the Neighbours", "Rencontrer les voisins"},
    {"objectsdb/opportunity:MeetTheNeighbours.Description", false, "Say hello to {TukName}.", "Dites bonjour à {TukName}."},
    {"objectsdb/opportunity:MeetTheNeighbours.Hint", false, "Chat with {TukName}.", "Discutez avec {TukName}."},
    {"objectsdb/opportunity:MeetTheNeighbours.Completion", false, "You and {TukName} got along.", "Vous vous entendez bien avec {TukName}."},
    {"objectsdb/opportunity:MeetTheNeighbours.Failure", false, "{TukName} never heard from you.", "{TukName} n'a pas eu de nouvelles."},
    {"objectsdb/opportunity:MeetTheNeighbours.Progress", false, "{Number} chats so far.", "{Number} discussions."},
    {"objectsdb/opportunity:WorkLate.Name", false, "Stay Late at Work", "Rester tard au travail"},
    {"objectsdb/opportunity:WorkLate.Description", false, "Your boss needs the report by tomorrow.", "Le patron veut le rapport pour demain."},
    {"objectsdb/opportunity:WorkLate.Hint", false, "Finish one extra task at work.", "Terminez une tâche de plus au travail."},
    {"objectsdb/opportunity:WorkLate.Completion", false, "The boss noticed your effort.", "Le patron a remarqué vos efforts."},
    {"objectsdb/opportunity:WorkLate.Failure", false, "The report was late.", "Le rapport est en retard."},
    {"objectsdb/opportunity:WorkLate.Progress", false, "{Number} tasks done.", "{Number} tâches terminées."},
};

// The boot notices: the health notice's two pages and the nunchuk notice, each a title and a body
// in both languages.
struct SampleNotice {
  // Index 0 is the title and index 1 the body, the order in which SampleNoticeTexture reads them;
  // swapped, the body would take the title's colour and place.
  const char* english[2];
  const char* french[2];
};
// Neighbouring literals join into one string, so each inner brace pair still holds exactly two
// texts. The join adds no space of its own: the one that ends a piece is what keeps the words on
// either side apart, and it is also where Paragraph may break the line.
const SampleNotice kSampleHealthA = {
    {"A word about your health",
     "Take a break every hour. Play in a room with good light and sit well back from the "
     "screen."},
    {"Un mot sur votre santé",
     "Faites une pause toutes les heures. Jouez dans une pièce bien éclairée, à bonne distance "
     "de l'écran."}};
// SampleAddTexts ties this page to the STRAPB shaders and the one above to the STRAPA shaders, so
// exchanging the two constants exchanges the pages.
const SampleNotice kSampleHealthB = {
    {"Hold the remote firmly",
     "Wear the strap on your wrist and keep room around you while you play."},
    {"Tenez bien la télécommande",
     "Passez la dragonne à votre poignet et gardez de la place autour de vous."}};
const SampleNotice kSampleNunchuk = {
    {"Connect the nunchuk",
     "The Tuks is played with the remote and the nunchuk. Plug the nunchuk into the remote."},
    {"Branchez le nunchuk",
     "Les Tuks se jouent avec la télécommande et le nunchuk. Branchez le nunchuk sur la "
     "télécommande."}};

// The notices' pictures: their size, margins and colours.
constexpr int kNoticeWidth = 512;
// At four bytes a pixel a notice takes 512 x 384 x 4 = 786432 bytes before it is written as a
// texture.
constexpr int kNoticeHeight = 384;
// Taken off both sides of the body but not of the title: 512 - 2 x 40 leaves body lines of up to
// 432 pixels.
constexpr int kNoticeMargin = 40;
// Distance from one line's top to the next at scale 1. Paragraph multiplies it by its scale, so
// the logo's title at scale 3 steps 84 pixels; a change made for the notices moves the logo's
// lines too.
constexpr int kNoticeLine = 28;
// Colours are 0xRRGGBB without alpha: Fill splits this one into 0x1C, 0x2C and 0x48 and adds an
// opaque alpha itself.
constexpr uint32_t kNoticeBackground = 0x1C2C48;
// The logo's title takes this colour and its second line takes kNoticeBody, so retuning either for
// the notices recolours the start screen as well.
constexpr uint32_t kNoticeTitle = 0xF0B830;
constexpr uint32_t kNoticeBody = 0xF0F0F0;

// A UTF-8 text as Windows-1252 bytes (the console font's code page); characters past Latin-1 become
// '?'.
std::string SampleToCp1252(const std::string& utf8) {
  // The output holds one byte per character, which lets Paragraph and Glyph treat each char as one
  // glyph. For é the lead byte 0xC3 gives 3 and the next byte, 0xA9, adds its low six bits, 41: 3
  // x 64 + 41 = 233, or 0xE9.
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    // The unsigned view matters where char is signed: 0xC3 would otherwise be negative and fail
    // the lead-byte tests below.
    const uint8_t c = uint8_t(utf8[i]);
    uint32_t code = c;
    int extra = 0;
    // The highest range is tested first because each test has only a lower bound: 0xE2 would pass
    // the 0xC0 test too. The masks drop the bits that mark the length, and `extra` counts the
    // continuation bytes to follow. A byte below 0xC0 keeps its own value, so ASCII passes
    // unchanged.
    if (c >= 0xF0) {
      code = c & 0x07, extra = 3;
    } else if (c >= 0xE0) {
      code = c & 0x0F, extra = 2;
    } else if (c >= 0xC0) {
      code = c & 0x1F, extra = 1;
    }
    ++i;
    // Each continuation byte brings six more bits. The size test ends a sequence that the end of
    // the text cuts short, where the loop would otherwise read past it; the bits gathered so far
    // then count as the character.
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) code = (code << 6) | (uint8_t(utf8[i]) & 0x3F);
    // Codes up to 0xFF go out as the byte of the same value, so § (0xA7) and » (0xBB) survive,
    // while a curly apostrophe (U+2019) comes out as '?'. Texts meant for these pictures are
    // therefore best written with the straight one.
    out += code < 0x100 ? char(code) : '?';
  }
  return out;
}

// Loads the console's font on the first call and returns at once on later ones. The picture makers
// that draw text call it first, because the glyph calls name no font and rely on one having been
// loaded.
void SampleLoadConsoleFont() {
  // Static, so the font data stays in memory for the glyph reads that come after this call. Its
  // being non-empty doubles as the mark that the loading has been done.
  static std::vector<uint8_t> s_font;
  if (!s_font.empty()) return;
  s_font.assign(OS_FONT_SIZE_ANSI, 0);
  // Working space for the loader, released on return, unlike the font buffer.
  std::vector<uint8_t> temp(OS_FONT_ROM_SIZE_ANSI, 0);
  OSLoadFont(reinterpret_cast<OSFontHeader*>(s_font.data()), temp.data());
}

// The advance of a character of the console font.
int SampleGlyphAdvance(char c) {
  // The advance comes back from the same call that fetches the glyph's texels, so the glyph goes
  // into a throwaway buffer. Measuring a character therefore costs about as much as fetching it
  // for drawing.
  std::vector<uint8_t> cell(OS_FONT_CELL * OS_FONT_CELL / 2, 0);
  // The font call takes a string, so the single character gets a terminating zero.
  const char text[2] = {c, 0};
  int32_t advance = 0;
  OSGetFontTexel(text, cell.data(), 0, OS_FONT_CELL, &advance);
  return advance;
}

// An RGBA picture, rows from the top.
struct SamplePicture {
  // `rgba` has to hold width x height x 4 bytes before anything is drawn, since nothing here
  // resizes it. The callers pass it zeroed, which is transparent black until Fill runs.
  int width;
  int height;
  std::vector<uint8_t> rgba;
  // Chooses how Glyph mixes its pixels, and has to be set before text is drawn. It goes with an
  // unfilled buffer: Fill sets each alpha to 0xFF and the transparent path can only raise alpha,
  // so a filled background would stay opaque.
  bool transparent = false;
  // Overwrites the whole picture, alpha included, so it comes before any text.
  void Fill(uint32_t colour) {
    for (size_t at = 0; at < rgba.size(); at += 4) {
      rgba[at] = uint8_t(colour >> 16);
      rgba[at + 1] = uint8_t(colour >> 8);
      rgba[at + 2] = uint8_t(colour);
      rgba[at + 3] = 0xFF;
    }
  }
  // Draws one character's glyph with its cell's top-left corner at (x, y), each texel `scale`
  // pixels square, blended by its grey level (on a transparent picture the level is the alpha);
  // gives its advance.
  int Glyph(char c, int x, int y, uint32_t colour, int scale) {
    // Two texels share a byte, hence the halved size. The buffer starts at zero, so texels the
    // font call leaves alone count as level 0 and are not drawn.
    std::vector<uint8_t> cell(OS_FONT_CELL * OS_FONT_CELL / 2, 0);
    const char text[2] = {c, 0};
    int32_t advance = 0;
    OSGetFontTexel(text, cell.data(), 0, OS_FONT_CELL, &advance);
    // Red first, the same order as the picture's bytes, so that index k below means the same
    // channel in `channels` and in `p`.
    const uint32_t channels[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
    // Walks the pixels of the enlarged cell and divides back to the texel: at scale 2, gx 6 and 7
    // both read column 3. Going by target pixel leaves no gaps between enlarged texels.
    for (int gy = 0; gy < OS_FONT_CELL * scale; ++gy) {
      for (int gx = 0; gx < OS_FONT_CELL * scale; ++gx) {
        // The cell is an I4 image in 8 x 8 tiles, two texels a byte, the left one high.
        const int cx = gx / scale;
        const int cy = gy / scale;
        // Tiles run left to right and then down, OS_FONT_CELL / 8 of them to a row.
        const int tile = (cy / 8) * (OS_FONT_CELL / 8) + cx / 8;
        // A tile takes 8 x 8 / 2 = 32 bytes and each of its rows 4. Texel (10, 3) lies in tile 1,
        // so its byte is 32 + 3 x 4 + 2 / 2 = 45, and as 10 is even its level is the high half.
        const uint8_t byte = cell[size_t(tile * 32 + (cy % 8) * 4 + (cx % 8) / 2)];
        const int level = (cx % 2) == 0 ? byte >> 4 : byte & 0xF;
        const int px = x + gx;
        const int py = y + gy;
        // Level 0 adds no ink and is skipped. The bounds tests clip text that runs off an edge;
        // without them a glyph past the right edge would continue on the next row, and one past
        // the top or bottom would write outside `rgba`.
        if (level == 0 || px < 0 || py < 0 || px >= width || py >= height) continue;
        uint8_t* p = &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
        // Here the colour goes in at full strength and alpha alone carries the level, so the
        // letters' soft edges blend with whatever is shown behind the picture.
        if (transparent) {
          for (int k = 0; k < 3; ++k) p[k] = uint8_t(channels[k]);
          // The factor 17 spreads the levels over a byte: 15 x 17 = 255. Keeping the larger alpha
          // matters where two cells overlap, which can happen because the pen moves by the advance
          // and not by the cell's width: a faint edge then cannot thin a neighbour's solid stroke.
          if (p[3] < level * 17) p[3] = uint8_t(level * 17);
        } else {
          // A weighted mean of the pixel and the text colour: at level 5 the notice background's
          // red, 28, and the title's, 240, give (28 x 10 + 240 x 5) / 15 = 98. Level 15 gives the
          // text colour exactly. Alpha is left as Fill set it.
          for (int k = 0; k < 3; ++k)
            p[k] = uint8_t((p[k] * (15 - level) + channels[k] * level) / 15);
        }
      }
    }
    // Scaled like the drawing, so Paragraph can add it straight to x, and equal to the width
    // Paragraph measured for the same character.
    return advance * scale;
  }
  // Draws the text's words in lines no wider than `lineWidth`, centred on `centreX`, from `top`;
  // gives the top of the line after the last.
  int Paragraph(const std::string& utf8, int centreX, int top, int lineWidth, uint32_t colour,
                int scale = 1) {
    // Converted before the wrapping so that one char is one whole character; the two UTF-8 bytes
    // of é would otherwise be measured and drawn as two glyphs.
    const std::string text = SampleToCp1252(utf8);
    // Starts with one empty line, so lines.back() is valid from the first word on. An empty text
    // keeps that line, draws nothing and still moves `top` down by one step.
    std::vector<std::string> lines(1);
    std::string word;
    // Sums the scaled advances, spaces included. These are the amounts Glyph returns, so the
    // measured width and the drawn width agree and the centring holds.
    auto width = [scale](const std::string& s) {
      int w = 0;
      for (char c : s) w += SampleGlyphAdvance(c) * scale;
      return w;
    };
    // Runs one step past the end so that the last word, which has no space after it, is placed
    // too. The index is checked before text[i] is read.
    for (size_t i = 0; i <= text.size(); ++i) {
      // Only a space ends a word. Any other byte, a newline included, goes on to the font as a
      // character, so a text cannot force a line break.
      if (i < text.size() && text[i] != ' ') {
        word += text[i];
        continue;
      }
      // Two spaces in a row, or one at either end of the text, leave an empty word here; dropping
      // it keeps such spaces from widening a line.
      if (word.empty()) continue;
      std::string& line = lines.back();
      const std::string joined = line.empty() ? word : line + " " + word;
      // A line takes its first word even when that word alone is wider than `lineWidth`, because
      // words are not split. Such a word sticks out evenly on both sides and is cut off only at
      // the picture's edge.
      if (!line.empty() && width(joined) > lineWidth) {
        // Adding an element may move the vector's storage, after which `line` no longer refers to
        // a valid string, so it must not be used past this point.
        lines.push_back(word);
      } else {
        line = joined;
      }
      word.clear();
    }
    for (const std::string& line : lines) {
      // Each line is centred by its own width: one of 300 pixels centred on 256 starts at 256 -
      // 150 = 106.
      int x = centreX - width(line) / 2;
      for (char c : line) x += Glyph(c, x, top, colour, scale);
      top += kNoticeLine * scale;
    }
    return top;
  }
  // The texture's texels: stored bottom row first (the console's rectangles put a texture's first
  // row at their lower edge).
  std::vector<uint8_t> Texels() const {
    std::vector<uint8_t> out;
    out.reserve(rgba.size());
    // Copies whole rows from the last to the first: in a 512 x 384 picture the first row out
    // begins at byte 383 x 2048 = 784384. Pixels keep their order within a row, so the picture is
    // flipped top to bottom but not mirrored.
    for (int y = height - 1; y >= 0; --y)
      out.insert(out.end(), rgba.begin() + ptrdiff_t(y) * width * 4,
                 rgba.begin() + ptrdiff_t(y + 1) * width * 4);
    return out;
  }
};

// The picture of a notice in one language: the title in large letters over the body.
std::vector<uint8_t> SampleNoticeTexture(const std::string& name, const char* const text[2]) {
  // Measuring needs the font as much as drawing does, so this comes before the first Paragraph
  // call.
  SampleLoadConsoleFont();
  SamplePicture picture{kNoticeWidth, kNoticeHeight,
                        std::vector<uint8_t>(size_t(kNoticeWidth) * kNoticeHeight * 4, 0)};
  // Comes before the text because opaque blending mixes each glyph with the pixels already there.
  picture.Fill(kNoticeBackground);
  // The title may use the full width. One line of it from 110 gives 138, so the body starts at 138
  // + 24 = 162; a title that wraps pushes the body down by another 28.
  const int bodyTop = picture.Paragraph(text[0], kNoticeWidth / 2, 110, kNoticeWidth, kNoticeTitle);
  // Below a one-line title the body has room for seven lines: from 162, seven steps of 28 end at
  // 358, while an eighth would end at 386, past the picture's 384 rows. Lines that go further are
  // clipped without notice, so a longer translation needs checking.
  picture.Paragraph(text[1], kNoticeWidth / 2, bodyTop + 24, kNoticeWidth - 2 * kNoticeMargin,
                    kNoticeBody);
  TextureFile texture;
  // Has to be the name the resource is filed under, since SampleAddNotice computes the shaders' id
  // from that same string.
  texture.name = name;
  texture.width = uint16_t(kNoticeWidth);
  texture.height = uint16_t(kNoticeHeight);
  // One level, the full-size picture, with no smaller copies.
  texture.levels = {picture.Texels()};
  return WriteTextureFile(texture);
}

// The start screen's background: a plain dark field under the game's name and the prompt.
std::vector<uint8_t> SampleStartBackground(const std::string& name) {
  // Nothing is written on this picture, so no font is loaded, and a single colour needs no detail:
  // 64 x 64 x 4 = 16384 bytes are enough.
  constexpr int kSize = 64;
  SamplePicture picture{kSize, kSize, std::vector<uint8_t>(size_t(kSize) * kSize * 4, 0)};
  picture.Fill(0x18304C);
  TextureFile texture;
  texture.name = name;
  texture.width = uint16_t(kSize);
  texture.height = uint16_t(kSize);
  texture.levels = {picture.Texels()};
  return WriteTextureFile(texture);
}

// The game's name in large letters over a line of its own, on a transparent picture.
std::vector<uint8_t> SampleLogoTexture(const std::string& name, const char* title,
                                       const char* line) {
  SampleLoadConsoleFont();
  constexpr int kWidth = 320;
  constexpr int kHeight = 256;
  // Left zeroed, without a Fill, so that the area around the letters keeps alpha 0.
  SamplePicture picture{kWidth, kHeight, std::vector<uint8_t>(size_t(kWidth) * kHeight * 4, 0)};
  picture.transparent = true;
  // At scale 3 a line steps 3 x 28 = 84 pixels, so a one-line title from 70 ends at 154 and the
  // small line starts at 158. A title that wrapped would push the small line to 242, almost off
  // the 256 rows.
  const int next = picture.Paragraph(title, kWidth / 2, 70, kWidth, kNoticeTitle, 3);
  picture.Paragraph(line, kWidth / 2, next + 4, kWidth, kNoticeBody);
  TextureFile texture;
  texture.name = name;
  texture.width = uint16_t(kWidth);
  texture.height = uint16_t(kHeight);
  texture.levels = {picture.Texels()};
  return WriteTextureFile(texture);
}


// A notice's texture in both languages and the shaders the boot screens ask for: `shaders` gives
// each language's shader names (every display shape's).
void SampleAddNotice(std::vector<SampleResource>* out, const std::string& textureBase,
                     const SampleNotice& notice,
                     const std::vector<std::string> shaders[2]) {
  // Language 0 is English and 1 French, which is also the order `shaders` has to follow. Each
  // language adds one texture and then a shader for each name listed, so the display shapes share
  // a picture.
  for (int language = 0; language < 2; ++language) {
    const std::string texture = textureBase + (language == 0 ? "_ENG" : "_FRE");
    out->push_back({"textures", texture,
                    SampleNoticeTexture(texture, language == 0 ? notice.english : notice.french)});
    // The shader names its picture by an id computed from the texture's name, so renaming the
    // texture has to go through this same string.
    for (const std::string& shader : shaders[language])
      out->push_back({"shaders", shader,
                      SampleShader(shader, EResourceManager::CalcId(texture.c_str()))});
  }
}

}  // namespace

// Draws `sign` in white at double size on a plain tile of colour `tile` (0xRRGGBB). The sign is
// UTF-8 and wraps at spaces like other texts: a second line would start at 4 + 2 x 28 = 60 of the
// 64 rows and be nearly all cut off, so it should be one short word.
std::vector<uint8_t> SampleIconTexture(const std::string& name, const char* sign, uint32_t tile) {
  SampleLoadConsoleFont();
  constexpr int kSize = 64;
  SamplePicture picture{kSize, kSize, std::vector<uint8_t>(size_t(kSize) * kSize * 4, 0)};
  picture.Fill(tile);
  picture.Paragraph(sign, kSize / 2, 4, kSize, 0xFFFFFF, 2);
  TextureFile texture;
  texture.name = name;
  texture.width = uint16_t(kSize);
  texture.height = uint16_t(kSize);
  texture.levels = {picture.Texels()};
  return WriteTextureFile(texture);
}

// With the wish texts of the sample's wish data.
const std::vector<SampleText>& SampleTexts() {
  // Built on the first call and kept, so callers share one vector and may take begin() and end()
  // from separate calls. kSampleTexts is itself filled during start-up, so the first call has to
  // come after that and not from a static initialiser in another source file.
  static const std::vector<SampleText> all = [] {
    std::vector<SampleText> texts = kSampleTexts;
    // Only raw pointers into the wish texts' strings are handed on here, so those strings need to
    // live as long as this list, which lasts to the program's end.
    for (const WishTextSpec& text : SampleWishTexts())
      texts.push_back({text.key.c_str(), text.ui, text.english.c_str(), text.french.c_str()});
    // Appended without a look for repeats: a key present in two of the lists would reach the
    // language writers twice.
    for (const SampleText& text : SampleBuildBuyTexts()) texts.push_back(text);
    return texts;
  }();
  return all;
}

// Texts keyed by number instead of by name. The keys from 0x5400 up add a constant of
// SocialTables, so a text follows its constant when that changes, and two equal constants would
// give two texts the same key. The keys 0x5304 to 0x5307 are written out and follow nothing.
const std::vector<SampleNumberedText>& SampleSocialTexts() {
  static const std::vector<SampleNumberedText> texts = {
      {0x5304, "Mean", "Méchant"},
      {0x5305, "Friendly", "Amical"},
      {0x5306, "Funny", "Rigolo"},
      {0x5400 + SocialTables::kSampleChat, "Chat", "Discuter"},
      {0x5400 + SocialTables::kSampleJoke, "Tell a Joke", "Raconter une blague"},
      {0x5400 + SocialTables::kSampleJab, "Jab", "Piquer"},
      {0x5307, "Amorous", "Romantique"},
      {0x5400 + SocialTables::kSampleFirstKiss, "First Kiss", "Premier baiser"},
      {0x5400 + SocialTables::kSampleGoodbyes[0], "Say Goodbye", "Dire au revoir"},
      {0x5400 + SocialTables::kSampleGoodbyes[1], "Say Goodbye", "Dire au revoir"},
      {0x5400 + SocialTables::kSampleGoodbyes[2], "Kiss Goodbye", "Baiser d'adieu"},
      {0x5400 + SocialTables::kSampleGoodbyes[3], "Storm Off", "Partir en colere"},
      {0x5400 + SocialTables::kSampleIntroduce, "Introduce Yourself", "Se présenter"},
      {0x5400 + SocialTables::kSampleAskAboutOpportunities, "Ask about Opportunities",
       "Demander des opportunités"}};
  return texts;
}

// The characters stand in order of first appearance: é (0xE9) from the legal notice comes first,
// then î (0xEE) from the damaged-save text. The scan covers SampleTexts() and not the numbered
// social texts, whose one accented letter, é, it finds anyway.
const std::string& SampleFontExtraCharacters() {
  // Every character past ASCII that the texts use, once, in Windows-1252.
  static const std::string characters = [] {
    std::string all;
    for (const SampleText& text : SampleTexts()) all += SampleToCp1252(text.english) + SampleToCp1252(text.french);
    std::string extra;
    // The cast matters where char is signed: é would be negative there and fail the test against
    // 0x80. A character that the conversion turned into '?' counts as ASCII and is left out.
    for (char c : all)
      if (uint8_t(c) >= 0x80 && extra.find(c) == std::string::npos) extra += c;
    return extra;
  }();
  return characters;
}

// Appends to `out`, which must not be null and is not cleared, so resources already in it stay.
// The texts go first into one writer per language, the writers' files follow, and then come the
// pictures, each with the shaders that show it.
void SampleAddTexts(std::vector<SampleResource>* out) {
  LanguageFileWriter english;
  LanguageFileWriter french;
  for (const SampleText& text : SampleTexts()) {
    // Both writers get a key in the same branch, so the two languages hold the same keys in the
    // same tables.
    if (text.ui) {
      english.AddUIKey(text.key, text.english);
      french.AddUIKey(text.key, text.french);
    } else {
      english.AddKey(text.key, text.english);
      french.AddKey(text.key, text.french);
    }
  }
  // These go in under their number as it stands, with no string key.
  for (const SampleNumberedText& t : SampleSocialTexts()) {
    english.Add(t.key, t.english);
    french.Add(t.key, t.french);
  }
  // Comes after both loops above, because the files are made from what the writers hold at this
  // point; a text added later would be missing from them.
  for (const auto& [writer, language] :
       {std::pair<const LanguageFileWriter*, const char*>{&english, "loc_be_ENG_US"},
        {&french, "loc_be_FRE_FR"}}) {
    for (const LanguageFileWriter::NamedFile& file : writer->ResourceFiles(language, false))
      out->push_back({"binaries", file.name, file.bytes});
  }

  // The boot notices, as the boot screens name their pictures for each display shape.
  std::vector<std::string> health[2][2];
  // The page is the outer index so that health[page] is an array by language, the shape
  // SampleAddNotice takes. Page 1 in French gives STRAPB_608X456_FRENCH and
  // STRAPB_16_9_832X456_FRENCH.
  for (int language = 0; language < 2; ++language) {
    const std::string suffix = language == 0 ? "ENGLISH" : "FRENCH";
    for (int page = 0; page < 2; ++page) {
      // The cast turns the sum back into a letter: 'A' + 1 is an int, which cannot be joined to a
      // string with +.
      const std::string strap = std::string("STRAP") + char('A' + page);
      health[page][language] = {strap + "_608X456_" + suffix, strap + "_16_9_832X456_" + suffix};
    }
  }
  // Each notice adds six resources: for each of the two languages one texture and its two shaders.
  SampleAddNotice(out, "NOTICE_HEALTH_A", kSampleHealthA, health[0]);
  SampleAddNotice(out, "NOTICE_HEALTH_B", kSampleHealthB, health[1]);
  // Indexed by language, as health[page] is. The two display shapes differ here by a trailing _W
  // instead of a part in the middle of the name.
  const std::vector<std::string> nunchuk[2] = {
      {"WII_NUNCHUCK_REQUIRED_UK_ENGLISH", "WII_NUNCHUCK_REQUIRED_UK_ENGLISH_W"},
      {"WII_NUNCHUCK_REQUIRED_FRENCH", "WII_NUNCHUCK_REQUIRED_FRENCH_W"}};
  SampleAddNotice(out, "NOTICE_NUNCHUK", kSampleNunchuk, nunchuk);

  // The start screen: its background in both display shapes, and the game's logo in each language
  // (the languages without texts of their own show the English one).
  out->push_back({"textures", "START_BACKGROUND", SampleStartBackground("START_BACKGROUND")});
  // One texture serves both shapes: a single colour looks the same however it is stretched.
  for (const char* shader : {"wii_start_screen_BG", "wii_start_screen_BG_w"})
    out->push_back({"shaders", shader,
                    SampleShader(shader, EResourceManager::CalcId("START_BACKGROUND"))});
  out->push_back({"textures", "LOGO_ENG", SampleLogoTexture("LOGO_ENG", "The Tuks",
                                                            "A town that lives")});
  out->push_back({"textures", "LOGO_FRE", SampleLogoTexture("LOGO_FRE", "Les Tuks",
                                                            "Une ville qui vit")});
  // The main menu's icons, one for each of its entries.
  struct SampleIcon {
    // Names the shader and, with ICON_ in front, the texture, so NEWGAME shows ICON_NEWGAME.
    const char* shader;
    // UTF-8 like the other texts: » is stored as 0xC2 0xBB and reaches the font as the single byte
    // 0xBB.
    const char* sign;
    uint32_t tile;
  };
  for (const SampleIcon& icon : {SampleIcon{"NEWGAME", "+", 0x3C9A5A},
                                 SampleIcon{"LOADGAME", "»", 0x3A6EC0},
                                 SampleIcon{"MULTIPLAYER", "&", 0xC0603A}}) {
    const std::string texture = std::string("ICON_") + icon.shader;
    out->push_back({"textures", texture, SampleIconTexture(texture, icon.sign, icon.tile)});
    out->push_back({"shaders", icon.shader,
                    SampleShader(icon.shader, EResourceManager::CalcId(texture.c_str()))});
  }
  // Six shaders share two textures: fre gets the French logo and the other five the English one. A
  // further language gets a logo shader only once its code is in this list.
  for (const char* language : {"eng", "fre", "ger", "ita", "spa", "dut"}) {
    const std::string shader = std::string("wii_start_screen_logo_") + language + "_s";
    // Compared as a std::string because == between two character pointers would compare addresses
    // and not letters.
    const char* texture = std::string(language) == "fre" ? "LOGO_FRE" : "LOGO_ENG";
    out->push_back({"shaders", shader, SampleShader(shader, EResourceManager::CalcId(texture))});
  }
}
