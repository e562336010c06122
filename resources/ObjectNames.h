#pragma once

// The object names the windows' widgets and actions carry, as the program's first design named
// its components; the windows set them and the tests find the widgets by them.
namespace voxlinga::objectName {

// The main window.
inline constexpr char mainWindow[] = "Form1";
inline constexpr char clientArea[] = "ClientArea";
inline constexpr char menuBar[] = "MainMenu1";
inline constexpr char functionMenu[] = "N1";
inline constexpr char convertAction[] = "N7";
inline constexpr char readAllAction[] = "N8";
inline constexpr char stopAction[] = "N11";
inline constexpr char speedMenu[] = "N13";
inline constexpr char normalSpeedAction[] = "N14";
inline constexpr char slowSpeedAction[] = "N15";
inline constexpr char practiceAction[] = "N12";
inline constexpr char readingViewAction[] = "NReadingView";
inline constexpr char listeningDrillAction[] = "NListeningDrill";
inline constexpr char studyCardsAction[] = "NStudyCards";
inline constexpr char romanisationMenu[] = "NRomanisation";
inline constexpr char romanisationActionPrefix[] = "NRomanisation_"; // followed by the system's key
inline constexpr char exitSeparator[] = "N9";
inline constexpr char exitAction[] = "N10";
inline constexpr char helpMenu[] = "N2";
inline constexpr char aboutAction[] = "N3";
inline constexpr char feedbackSeparator[] = "N4";
inline constexpr char feedbackAction[] = "N5";
inline constexpr char webSiteAction[] = "N6";
inline constexpr char languageSeparator[] = "N13"; // the same name as the speed menu's, as first designed
inline constexpr char languageMenu[] = "NLanguage";
inline constexpr char languageActionPrefix[] = "NLanguage_"; // followed by the language's code
inline constexpr char toolBar[] = "ToolBar1";
inline constexpr char convertButton[] = "TB_Transfer";
inline constexpr char readAllButton[] = "TB_Read";
inline constexpr char stopButton[] = "TB_Stop";
inline constexpr char textPanel[] = "Panel1";
inline constexpr char splitter[] = "Splitter1";
inline constexpr char splitterHandle[] = "Splitter1Handle";
inline constexpr char inputEdit[] = "MemTop";
inline constexpr char annotatedEdit[] = "Memo2";
inline constexpr char listPanel[] = "Panel2";
inline constexpr char listHeader[] = "Panel3";
inline constexpr char pronunciationList[] = "ScrollBox1";
inline constexpr char statusBar[] = "StatusBar1";
// Correcting readings: the context menus' command, the 功能 menu's list, and their dialogs.
inline constexpr char correctReadingAction[] = "CorrectReading";
inline constexpr char userReadingsAction[] = "NUserReadings";
inline constexpr char correctionDialog[] = "CorrectionDialog";
inline constexpr char correctionWordChoice[] = "CorrectionWordChoice";
inline constexpr char correctionWord[] = "CorrectionWord";
inline constexpr char correctionCharacterChoice[] = "CorrectionCharacter";
inline constexpr char correctionSyllables[] = "CorrectionSyllables";
inline constexpr char correctionProblem[] = "CorrectionProblem";
inline constexpr char userReadingsDialog[] = "UserReadingsDialog";
inline constexpr char userReadingsTable[] = "UserReadingsTable";
inline constexpr char undoCorrectionButton[] = "UndoCorrection";
inline constexpr char importCorrectionsButton[] = "ImportCorrections";
inline constexpr char exportCorrectionsButton[] = "ExportCorrections";

// The reading view's window.
inline constexpr char readingWindow[] = "FormReadingView";
inline constexpr char readingToolBar[] = "ReadingToolBar";
inline constexpr char readingView[] = "ReadingView";
inline constexpr char readingPrintAction[] = "ReadingPrint";
inline constexpr char readingPdfAction[] = "ReadingSavePdf";
inline constexpr char readingHtmlAction[] = "ReadingSaveHtml";
inline constexpr char readingToneColoursAction[] = "ReadingToneColours";
inline constexpr char readingToneLegend[] = "ReadingToneLegend";
inline constexpr char readingZoomInAction[] = "ReadingZoomIn";
inline constexpr char readingZoomOutAction[] = "ReadingZoomOut";
inline constexpr char readingZoomResetAction[] = "ReadingZoomReset";
inline constexpr char readingStudyCardsAction[] = "ReadingStudyCards";

// The listening drill's window.
inline constexpr char listeningDrillWindow[] = "FormListeningDrill";
inline constexpr char drillFirstButton[] = "DrillFirst";
inline constexpr char drillSecondButton[] = "DrillSecond";
inline constexpr char drillReplayButton[] = "DrillReplay";
inline constexpr char drillNextButton[] = "DrillNext";
inline constexpr char drillVerdict[] = "DrillVerdict";
inline constexpr char drillScore[] = "DrillScore";

// The About window.
inline constexpr char aboutDialog[] = "Frm_About";
inline constexpr char aboutPicture[] = "Image1";
inline constexpr char aboutBrand[] = "Label1";
inline constexpr char aboutDetails[] = "Label2";
inline constexpr char aboutBrandShadow[] = "Label3";

} // namespace voxlinga::objectName
