#pragma once

class QPainter;

// The pictures of the numbered glyphs, each drawn on a painter set to the glyph's 16 x 16
// square (GlyphCatalog gives them their numbers and frames).

namespace nuv::glyphs {

// ---- 1 to 16: confirm, cancel, add, clear, files, print, look-up, date, time, text, state
void DrawOk(QPainter& p);
void DrawCancel(QPainter& p);
void DrawAdd(QPainter& p);
void DrawClear(QPainter& p);
void DrawNew(QPainter& p);
void DrawOpen(QPainter& p);
void DrawPrint(QPainter& p);
void DrawLookUp(QPainter& p);
void DrawQuickDate(QPainter& p);
void DrawClock(QPainter& p);
void DrawPhrase(QPainter& p);
void DrawRefresh(QPainter& p);
void DrawHelp(QPainter& p);
void DrawInfo(QPainter& p);
void DrawWarning(QPainter& p);
void DrawStopSign(QPainter& p);

// ---- 17 to 24: record navigation and plain arrows
void DrawFirst(QPainter& p);
void DrawPrior(QPainter& p);
void DrawNext(QPainter& p);
void DrawLast(QPainter& p);
void DrawArrowUp(QPainter& p);
void DrawArrowDown(QPainter& p);
void DrawArrowLeft(QPainter& p);
void DrawArrowRight(QPainter& p);

// ---- 25 to 34: remove, filter, sort, security, mail, home, settings
void DrawRemove(QPainter& p);
void DrawFilter(QPainter& p);
void DrawSortAscending(QPainter& p);
void DrawSortDescending(QPainter& p);
void DrawKey(QPainter& p);
void DrawLock(QPainter& p);
void DrawUnlock(QPainter& p);
void DrawMail(QPainter& p);
void DrawHome(QPainter& p);
void DrawSettings(QPainter& p);

// ---- 35 to 46: edit and clipboard, marks, charts
void DrawTrash(QPainter& p);
void DrawCut(QPainter& p);
void DrawCopy(QPainter& p);
void DrawPaste(QPainter& p);
void DrawUndo(QPainter& p);
void DrawRedo(QPainter& p);
void DrawStar(QPainter& p);
void DrawFlag(QPainter& p);
void DrawBell(QPainter& p);
void DrawGlobe(QPainter& p);
void DrawBarChart(QPainter& p);
void DrawPieChart(QPainter& p);

// ---- 47 to 58: rows and tables, equipment, marks
void DrawDeleteRow(QPainter& p);
void DrawInsertRow(QPainter& p);
void DrawGrid(QPainter& p);
void DrawDatabase(QPainter& p);
void DrawComputer(QPainter& p);
void DrawPhone(QPainter& p);
void DrawIdea(QPainter& p);
void DrawPower(QPainter& p);
void DrawExit(QPainter& p);
void DrawPin(QPainter& p);
void DrawLink(QPainter& p);
void DrawAttach(QPainter& p);

// ---- 59 to 70: people, business, goods, tools
void DrawPeople(QPainter& p);
void DrawCustomer(QPainter& p);
void DrawAddPerson(QPainter& p);
void DrawCompany(QPainter& p);
void DrawTruck(QPainter& p);
void DrawMoney(QPainter& p);
void DrawCart(QPainter& p);
void DrawTag(QPainter& p);
void DrawBarcode(QPainter& p);
void DrawItem(QPainter& p);
void DrawWrench(QPainter& p);
void DrawEdit(QPainter& p);

// ---- 71 to 80: view, documents, moving data
void DrawView(QPainter& p);
void DrawDocument(QPainter& p);
void DrawPreview(QPainter& p);
void DrawExport(QPainter& p);
void DrawImport(QPainter& p);
void DrawDownload(QPainter& p);
void DrawUpload(QPainter& p);
void DrawZoomIn(QPainter& p);
void DrawZoomOut(QPainter& p);
void DrawSelectAll(QPainter& p);

// ---- 81 to 96: notes, storage, media, process, structure
void DrawNoteSign(QPainter& p);
void DrawChecklist(QPainter& p);
void DrawBookmark(QPainter& p);
void DrawBook(QPainter& p);
void DrawSave(QPainter& p);
void DrawSaveAll(QPainter& p);
void DrawPicture(QPainter& p);
void DrawCalculator(QPainter& p);
void DrawWait(QPainter& p);
void DrawRun(QPainter& p);
void DrawPause(QPainter& p);
void DrawStop(QPainter& p);
void DrawWindow(QPainter& p);
void DrawTree(QPainter& p);
void DrawPeriodic(QPainter& p);
void DrawSum(QPainter& p);

} // namespace nuv::glyphs
