/*
 * Writes PDFs through Qt's writer into a staged file and watches the bytes for ToUnicode map
 * streams as they pass. When the file is complete, it appends an incremental update that rewrites
 * those maps. In the rewritten maps, radicals, strokes and other characters the print font draws
 * with an ideograph's glyph are named as that ideograph. PrintedIdeograph picks the character,
 * first from glyphs the font shares and then from the Unicode equivalence table, and
 * UnifiedToUnicodeMap rewrites a map's bfchar and bfrange sections with it. StagedFileDevice feeds
 * every byte in order to UnifiedTextUpdate, which tracks object headers, stream lengths, the
 * cross-reference table and the trailer. Its finish, called once after the writer is gone, yields
 * an update only when the parse agreed with the file's own table.
 */
#include "platform/pdf_text.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QFont>
#include <QHash>
#include <QPdfWriter>
#include <QRawFont>
#include <QPrinter>
#include <QStringEncoder>

#include "platform/file_system.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// One row of kEquivalences: every character from first to last inclusive maps to ideograph; most
// rows cover one character, a few cover two or three.
struct Equivalence {
    char32_t first;
    char32_t last;
    char32_t ideograph;
};

// Unicode 15.0, EquivalentUnifiedIdeograph.txt: the CJK radicals, Kangxi radicals and
// CJK strokes with the ideograph each stands for. Sorted by `first`. NFKC covers the
// Kangxi radicals only; 民 and 角 are among the CJK radicals it leaves alone.
constexpr Equivalence kEquivalences[] = {
    {0x2E81, 0x2E81, 0x5382},  {0x2E82, 0x2E82, 0x4E5B},  {0x2E83, 0x2E83, 0x4E5A},  {0x2E84, 0x2E84, 0x4E59},
    {0x2E85, 0x2E85, 0x4EBB},  {0x2E86, 0x2E86, 0x5182},  {0x2E87, 0x2E87, 0x20628}, {0x2E88, 0x2E88, 0x5200},
    {0x2E89, 0x2E89, 0x5202},  {0x2E8A, 0x2E8A, 0x535C},  {0x2E8B, 0x2E8B, 0x353E},  {0x2E8C, 0x2E8D, 0x5C0F},
    {0x2E8E, 0x2E8E, 0x5140},  {0x2E8F, 0x2E8F, 0x5C23},  {0x2E90, 0x2E90, 0x5C22},  {0x2E91, 0x2E91, 0x21BC2},
    {0x2E92, 0x2E92, 0x5DF3},  {0x2E93, 0x2E93, 0x5E7A},  {0x2E94, 0x2E94, 0x5F51},  {0x2E95, 0x2E95, 0x2B739},
    {0x2E96, 0x2E96, 0x5FC4},  {0x2E97, 0x2E97, 0x5FC3},  {0x2E98, 0x2E98, 0x624C},  {0x2E99, 0x2E99, 0x6535},
    {0x2E9B, 0x2E9B, 0x65E1},  {0x2E9C, 0x2E9C, 0x65E5},  {0x2E9D, 0x2E9D, 0x6708},  {0x2E9E, 0x2E9E, 0x6B7A},
    {0x2E9F, 0x2E9F, 0x6BCD},  {0x2EA0, 0x2EA0, 0x6C11},  {0x2EA1, 0x2EA1, 0x6C35},  {0x2EA2, 0x2EA2, 0x6C3A},
    {0x2EA3, 0x2EA3, 0x706C},  {0x2EA4, 0x2EA5, 0x722B},  {0x2EA6, 0x2EA6, 0x4E2C},  {0x2EA7, 0x2EA7, 0x725B},
    {0x2EA8, 0x2EA8, 0x72AD},  {0x2EA9, 0x2EA9, 0x738B},  {0x2EAA, 0x2EAA, 0x24D14}, {0x2EAB, 0x2EAB, 0x76EE},
    {0x2EAC, 0x2EAC, 0x793A},  {0x2EAD, 0x2EAD, 0x793B},  {0x2EAE, 0x2EAE, 0x25AD7}, {0x2EAF, 0x2EAF, 0x7CF9},
    {0x2EB0, 0x2EB0, 0x7E9F},  {0x2EB1, 0x2EB1, 0x7F53},  {0x2EB2, 0x2EB2, 0x7F52},  {0x2EB3, 0x2EB3, 0x34C1},
    {0x2EB4, 0x2EB4, 0x5197},  {0x2EB5, 0x2EB5, 0x2626B}, {0x2EB6, 0x2EB6, 0x7F8A},  {0x2EB7, 0x2EB7, 0x2634C},
    {0x2EB8, 0x2EB8, 0x2634B}, {0x2EB9, 0x2EB9, 0x8002},  {0x2EBA, 0x2EBA, 0x8080},  {0x2EBB, 0x2EBB, 0x807F},
    {0x2EBC, 0x2EBC, 0x8089},  {0x2EBD, 0x2EBD, 0x26951}, {0x2EBE, 0x2EC0, 0x8279},  {0x2EC1, 0x2EC1, 0x864E},
    {0x2EC2, 0x2EC2, 0x8864},  {0x2EC3, 0x2EC3, 0x8980},  {0x2EC4, 0x2EC4, 0x897F},  {0x2EC5, 0x2EC5, 0x89C1},
    {0x2EC6, 0x2EC6, 0x89D2},  {0x2EC7, 0x2EC7, 0x278B2}, {0x2EC8, 0x2EC8, 0x8BA0},  {0x2EC9, 0x2EC9, 0x8D1D},
    {0x2ECA, 0x2ECA, 0x27FB7}, {0x2ECB, 0x2ECB, 0x8F66},  {0x2ECC, 0x2ECE, 0x8FB6},  {0x2ECF, 0x2ECF, 0x9091},
    {0x2ED0, 0x2ED0, 0x9485},  {0x2ED1, 0x2ED1, 0x9577},  {0x2ED2, 0x2ED2, 0x9578},  {0x2ED3, 0x2ED3, 0x957F},
    {0x2ED4, 0x2ED4, 0x95E8},  {0x2ED5, 0x2ED5, 0x28E0F}, {0x2ED6, 0x2ED6, 0x961D},  {0x2ED7, 0x2ED7, 0x96E8},
    {0x2ED8, 0x2ED8, 0x9752},  {0x2ED9, 0x2ED9, 0x97E6},  {0x2EDA, 0x2EDA, 0x9875},  {0x2EDB, 0x2EDB, 0x98CE},
    {0x2EDC, 0x2EDC, 0x98DE},  {0x2EDD, 0x2EDD, 0x98DF},  {0x2EDE, 0x2EDE, 0x2967F}, {0x2EDF, 0x2EDF, 0x98E0},
    {0x2EE0, 0x2EE0, 0x9963},  {0x2EE1, 0x2EE1, 0x29810}, {0x2EE2, 0x2EE2, 0x9A6C},  {0x2EE3, 0x2EE3, 0x9AA8},
    {0x2EE4, 0x2EE4, 0x9B3C},  {0x2EE5, 0x2EE5, 0x9C7C},  {0x2EE6, 0x2EE6, 0x9E1F},  {0x2EE7, 0x2EE7, 0x5364},
    {0x2EE8, 0x2EE8, 0x9EA6},  {0x2EE9, 0x2EE9, 0x9EC4},  {0x2EEA, 0x2EEA, 0x9EFE},  {0x2EEB, 0x2EEB, 0x6589},
    {0x2EEC, 0x2EEC, 0x9F50},  {0x2EED, 0x2EED, 0x6B6F},  {0x2EEE, 0x2EEE, 0x9F7F},  {0x2EEF, 0x2EEF, 0x7ADC},
    {0x2EF0, 0x2EF0, 0x9F99},  {0x2EF1, 0x2EF1, 0x9F9C},  {0x2EF2, 0x2EF2, 0x4E80},  {0x2EF3, 0x2EF3, 0x9F9F},
    {0x2F00, 0x2F00, 0x4E00},  {0x2F01, 0x2F01, 0x4E28},  {0x2F02, 0x2F02, 0x4E36},  {0x2F03, 0x2F03, 0x4E3F},
    {0x2F04, 0x2F04, 0x4E59},  {0x2F05, 0x2F05, 0x4E85},  {0x2F06, 0x2F06, 0x4E8C},  {0x2F07, 0x2F07, 0x4EA0},
    {0x2F08, 0x2F08, 0x4EBA},  {0x2F09, 0x2F09, 0x513F},  {0x2F0A, 0x2F0A, 0x5165},  {0x2F0B, 0x2F0B, 0x516B},
    {0x2F0C, 0x2F0C, 0x5182},  {0x2F0D, 0x2F0D, 0x5196},  {0x2F0E, 0x2F0E, 0x51AB},  {0x2F0F, 0x2F0F, 0x51E0},
    {0x2F10, 0x2F10, 0x51F5},  {0x2F11, 0x2F11, 0x5200},  {0x2F12, 0x2F12, 0x529B},  {0x2F13, 0x2F13, 0x52F9},
    {0x2F14, 0x2F14, 0x5315},  {0x2F15, 0x2F15, 0x531A},  {0x2F16, 0x2F16, 0x5338},  {0x2F17, 0x2F17, 0x5341},
    {0x2F18, 0x2F18, 0x535C},  {0x2F19, 0x2F19, 0x5369},  {0x2F1A, 0x2F1A, 0x5382},  {0x2F1B, 0x2F1B, 0x53B6},
    {0x2F1C, 0x2F1C, 0x53C8},  {0x2F1D, 0x2F1D, 0x53E3},  {0x2F1E, 0x2F1E, 0x56D7},  {0x2F1F, 0x2F1F, 0x571F},
    {0x2F20, 0x2F20, 0x58EB},  {0x2F21, 0x2F21, 0x5902},  {0x2F22, 0x2F22, 0x590A},  {0x2F23, 0x2F23, 0x5915},
    {0x2F24, 0x2F24, 0x5927},  {0x2F25, 0x2F25, 0x5973},  {0x2F26, 0x2F26, 0x5B50},  {0x2F27, 0x2F27, 0x5B80},
    {0x2F28, 0x2F28, 0x5BF8},  {0x2F29, 0x2F29, 0x5C0F},  {0x2F2A, 0x2F2A, 0x5C22},  {0x2F2B, 0x2F2B, 0x5C38},
    {0x2F2C, 0x2F2C, 0x5C6E},  {0x2F2D, 0x2F2D, 0x5C71},  {0x2F2E, 0x2F2E, 0x5DDB},  {0x2F2F, 0x2F2F, 0x5DE5},
    {0x2F30, 0x2F30, 0x5DF1},  {0x2F31, 0x2F31, 0x5DFE},  {0x2F32, 0x2F32, 0x5E72},  {0x2F33, 0x2F33, 0x5E7A},
    {0x2F34, 0x2F34, 0x5E7F},  {0x2F35, 0x2F35, 0x5EF4},  {0x2F36, 0x2F36, 0x5EFE},  {0x2F37, 0x2F37, 0x5F0B},
    {0x2F38, 0x2F38, 0x5F13},  {0x2F39, 0x2F39, 0x5F50},  {0x2F3A, 0x2F3A, 0x5F61},  {0x2F3B, 0x2F3B, 0x5F73},
    {0x2F3C, 0x2F3C, 0x5FC3},  {0x2F3D, 0x2F3D, 0x6208},  {0x2F3E, 0x2F3E, 0x6236},  {0x2F3F, 0x2F3F, 0x624B},
    {0x2F40, 0x2F40, 0x652F},  {0x2F41, 0x2F41, 0x6534},  {0x2F42, 0x2F42, 0x6587},  {0x2F43, 0x2F43, 0x6597},
    {0x2F44, 0x2F44, 0x65A4},  {0x2F45, 0x2F45, 0x65B9},  {0x2F46, 0x2F46, 0x65E0},  {0x2F47, 0x2F47, 0x65E5},
    {0x2F48, 0x2F48, 0x66F0},  {0x2F49, 0x2F49, 0x6708},  {0x2F4A, 0x2F4A, 0x6728},  {0x2F4B, 0x2F4B, 0x6B20},
    {0x2F4C, 0x2F4C, 0x6B62},  {0x2F4D, 0x2F4D, 0x6B79},  {0x2F4E, 0x2F4E, 0x6BB3},  {0x2F4F, 0x2F4F, 0x6BCB},
    {0x2F50, 0x2F50, 0x6BD4},  {0x2F51, 0x2F51, 0x6BDB},  {0x2F52, 0x2F52, 0x6C0F},  {0x2F53, 0x2F53, 0x6C14},
    {0x2F54, 0x2F54, 0x6C34},  {0x2F55, 0x2F55, 0x706B},  {0x2F56, 0x2F56, 0x722A},  {0x2F57, 0x2F57, 0x7236},
    {0x2F58, 0x2F58, 0x723B},  {0x2F59, 0x2F59, 0x723F},  {0x2F5A, 0x2F5A, 0x7247},  {0x2F5B, 0x2F5B, 0x7259},
    {0x2F5C, 0x2F5C, 0x725B},  {0x2F5D, 0x2F5D, 0x72AC},  {0x2F5E, 0x2F5E, 0x7384},  {0x2F5F, 0x2F5F, 0x7389},
    {0x2F60, 0x2F60, 0x74DC},  {0x2F61, 0x2F61, 0x74E6},  {0x2F62, 0x2F62, 0x7518},  {0x2F63, 0x2F63, 0x751F},
    {0x2F64, 0x2F64, 0x7528},  {0x2F65, 0x2F65, 0x7530},  {0x2F66, 0x2F66, 0x758B},  {0x2F67, 0x2F67, 0x7592},
    {0x2F68, 0x2F68, 0x7676},  {0x2F69, 0x2F69, 0x767D},  {0x2F6A, 0x2F6A, 0x76AE},  {0x2F6B, 0x2F6B, 0x76BF},
    {0x2F6C, 0x2F6C, 0x76EE},  {0x2F6D, 0x2F6D, 0x77DB},  {0x2F6E, 0x2F6E, 0x77E2},  {0x2F6F, 0x2F6F, 0x77F3},
    {0x2F70, 0x2F70, 0x793A},  {0x2F71, 0x2F71, 0x79B8},  {0x2F72, 0x2F72, 0x79BE},  {0x2F73, 0x2F73, 0x7A74},
    {0x2F74, 0x2F74, 0x7ACB},  {0x2F75, 0x2F75, 0x7AF9},  {0x2F76, 0x2F76, 0x7C73},  {0x2F77, 0x2F77, 0x7CF8},
    {0x2F78, 0x2F78, 0x7F36},  {0x2F79, 0x2F79, 0x7F51},  {0x2F7A, 0x2F7A, 0x7F8A},  {0x2F7B, 0x2F7B, 0x7FBD},
    {0x2F7C, 0x2F7C, 0x8001},  {0x2F7D, 0x2F7D, 0x800C},  {0x2F7E, 0x2F7E, 0x8012},  {0x2F7F, 0x2F7F, 0x8033},
    {0x2F80, 0x2F80, 0x807F},  {0x2F81, 0x2F81, 0x8089},  {0x2F82, 0x2F82, 0x81E3},  {0x2F83, 0x2F83, 0x81EA},
    {0x2F84, 0x2F84, 0x81F3},  {0x2F85, 0x2F85, 0x81FC},  {0x2F86, 0x2F86, 0x820C},  {0x2F87, 0x2F87, 0x821B},
    {0x2F88, 0x2F88, 0x821F},  {0x2F89, 0x2F89, 0x826E},  {0x2F8A, 0x2F8A, 0x8272},  {0x2F8B, 0x2F8B, 0x8278},
    {0x2F8C, 0x2F8C, 0x864D},  {0x2F8D, 0x2F8D, 0x866B},  {0x2F8E, 0x2F8E, 0x8840},  {0x2F8F, 0x2F8F, 0x884C},
    {0x2F90, 0x2F90, 0x8863},  {0x2F91, 0x2F91, 0x897E},  {0x2F92, 0x2F92, 0x898B},  {0x2F93, 0x2F93, 0x89D2},
    {0x2F94, 0x2F94, 0x8A00},  {0x2F95, 0x2F95, 0x8C37},  {0x2F96, 0x2F96, 0x8C46},  {0x2F97, 0x2F97, 0x8C55},
    {0x2F98, 0x2F98, 0x8C78},  {0x2F99, 0x2F99, 0x8C9D},  {0x2F9A, 0x2F9A, 0x8D64},  {0x2F9B, 0x2F9B, 0x8D70},
    {0x2F9C, 0x2F9C, 0x8DB3},  {0x2F9D, 0x2F9D, 0x8EAB},  {0x2F9E, 0x2F9E, 0x8ECA},  {0x2F9F, 0x2F9F, 0x8F9B},
    {0x2FA0, 0x2FA0, 0x8FB0},  {0x2FA1, 0x2FA1, 0x8FB5},  {0x2FA2, 0x2FA2, 0x9091},  {0x2FA3, 0x2FA3, 0x9149},
    {0x2FA4, 0x2FA4, 0x91C6},  {0x2FA5, 0x2FA5, 0x91CC},  {0x2FA6, 0x2FA6, 0x91D1},  {0x2FA7, 0x2FA7, 0x9577},
    {0x2FA8, 0x2FA8, 0x9580},  {0x2FA9, 0x2FA9, 0x961C},  {0x2FAA, 0x2FAA, 0x96B6},  {0x2FAB, 0x2FAB, 0x96B9},
    {0x2FAC, 0x2FAC, 0x96E8},  {0x2FAD, 0x2FAD, 0x9751},  {0x2FAE, 0x2FAE, 0x975E},  {0x2FAF, 0x2FAF, 0x9762},
    {0x2FB0, 0x2FB0, 0x9769},  {0x2FB1, 0x2FB1, 0x97CB},  {0x2FB2, 0x2FB2, 0x97ED},  {0x2FB3, 0x2FB3, 0x97F3},
    {0x2FB4, 0x2FB4, 0x9801},  {0x2FB5, 0x2FB5, 0x98A8},  {0x2FB6, 0x2FB6, 0x98DB},  {0x2FB7, 0x2FB7, 0x98DF},
    {0x2FB8, 0x2FB8, 0x9996},  {0x2FB9, 0x2FB9, 0x9999},  {0x2FBA, 0x2FBA, 0x99AC},  {0x2FBB, 0x2FBB, 0x9AA8},
    {0x2FBC, 0x2FBC, 0x9AD8},  {0x2FBD, 0x2FBD, 0x9ADF},  {0x2FBE, 0x2FBE, 0x9B25},  {0x2FBF, 0x2FBF, 0x9B2F},
    {0x2FC0, 0x2FC0, 0x9B32},  {0x2FC1, 0x2FC1, 0x9B3C},  {0x2FC2, 0x2FC2, 0x9B5A},  {0x2FC3, 0x2FC3, 0x9CE5},
    {0x2FC4, 0x2FC4, 0x9E75},  {0x2FC5, 0x2FC5, 0x9E7F},  {0x2FC6, 0x2FC6, 0x9EA5},  {0x2FC7, 0x2FC7, 0x9EBB},
    {0x2FC8, 0x2FC8, 0x9EC3},  {0x2FC9, 0x2FC9, 0x9ECD},  {0x2FCA, 0x2FCA, 0x9ED1},  {0x2FCB, 0x2FCB, 0x9EF9},
    {0x2FCC, 0x2FCC, 0x9EFD},  {0x2FCD, 0x2FCD, 0x9F0E},  {0x2FCE, 0x2FCE, 0x9F13},  {0x2FCF, 0x2FCF, 0x9F20},
    {0x2FD0, 0x2FD0, 0x9F3B},  {0x2FD1, 0x2FD1, 0x9F4A},  {0x2FD2, 0x2FD2, 0x9F52},  {0x2FD3, 0x2FD3, 0x9F8D},
    {0x2FD4, 0x2FD4, 0x9F9C},  {0x2FD5, 0x2FD5, 0x9FA0},  {0x31C6, 0x31C6, 0x200CC}, {0x31CF, 0x31CF, 0x4E40},
    {0x31D0, 0x31D0, 0x4E00},  {0x31D1, 0x31D1, 0x4E28},  {0x31D2, 0x31D3, 0x4E3F},  {0x31D4, 0x31D4, 0x4E36},
    {0x31D5, 0x31D5, 0x200CD}, {0x31D6, 0x31D6, 0x4E5B},  {0x31D7, 0x31D7, 0x200CA}, {0x31D8, 0x31D8, 0x200CE},
    {0x31D9, 0x31D9, 0x2010C}, {0x31DA, 0x31DA, 0x4E85},  {0x31DB, 0x31DB, 0x21FE8}, {0x31DC, 0x31DC, 0x200CB},
    {0x31DD, 0x31DD, 0x4E40},  {0x31DE, 0x31DE, 0x200D1}, {0x31DF, 0x31DF, 0x4E5A},  {0x31E0, 0x31E0, 0x4E59},
    {0x31E1, 0x31E1, 0x2010E},
};

// One entry of a bfchar or bfrange section; the codes are kept as written.
struct Mapping {
    // The source code as written between the angle brackets, so a section written back keeps its
    // codes byte for byte.
    QByteArray low;
    QByteArray high;                  // empty in a bfchar section
    std::vector<QByteArray> targets;  // hex digits of UTF-16BE; one unless a list
    // Set when a bfrange gave its targets as a bracketed list, one per code, rather than a single
    // starting target.
    bool list = false;
};

// Each four hex digits make one big-endian UTF-16 unit: "00410042" gives the units 0x0041 and
// 0x0042. A length that is not a multiple of four, or digits that fromHex did not wholly turn into
// bytes, give nothing, and callers then keep the target as written.
std::optional<QString> DecodeUtf16(const QByteArray& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex);
    if (hex.size() % 4 != 0 || bytes.size() * 2 != hex.size()) return std::nullopt;
    QString text;
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        text.append(
            QChar(static_cast<char16_t>((static_cast<uchar>(bytes[i]) << 8) | static_cast<uchar>(bytes[i + 1]))));
    return text;
}

// Each UTF-16 unit becomes four upper-case digits, so a unit 0x3a gives "003A"; only targets that
// really change are re-encoded, so unchanged ones keep their original case.
QByteArray EncodeUtf16(const QString& text) {
    QByteArray hex;
    for (const QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// Works on code points rather than UTF-16 units, so a surrogate pair passes through
// PrintedIdeograph as one character. A result above 0xFFFF, which several table rows hold, comes
// back as a pair and makes the target one unit longer.
QString Unified(const QString& text) {
    QList<uint> characters = text.toUcs4();
    for (uint& c : characters) c = PrintedIdeograph(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
}

// Reads the tokens of one section: hex strings and the brackets of lists. Nothing else
// belongs there; anything else leaves the section unread.
std::optional<std::vector<QByteArray>> Tokens(const QByteArray& body) {
    std::vector<QByteArray> tokens;
    for (qsizetype i = 0; i < body.size();) {
        const char c = body[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
            ++i;
        } else if (c == '[' || c == ']') {
            // A bracket becomes a one-byte token so ReadSection can tell where a list starts and
            // ends.
            tokens.emplace_back(1, c);
            ++i;
        } else if (c == '<') {
            const qsizetype end = body.indexOf('>', i);
            if (end < 0) return std::nullopt;
            // Blanks inside the angle brackets are dropped, so "<00 41>" and "<0041>" give the
            // same digits.
            QByteArray hex = body.mid(i + 1, end - i - 1).simplified().replace(' ', "");
            // The token keeps its angle brackets so IsHex can tell it from "[" and "]"; Hex strips
            // them again.
            tokens.push_back('<' + hex + '>');
            i = end + 1;
        } else {
            // A name, number or operator means this is not a plain mapping section, and the whole
            // section is left as written.
            return std::nullopt;
        }
    }
    return tokens;
}

// The digits between a hex token's angle brackets: "<0041>" gives "0041".
QByteArray Hex(const QByteArray& token) { return token.mid(1, token.size() - 2); }
bool IsHex(const QByteArray& token) { return token.startsWith('<'); }

// Groups tokens into mappings. A bfchar section gives one source code per mapping and a bfrange a
// low and a high code, each followed by one hex target, or in a bfrange by a bracketed list of
// targets. A token out of place, a truncated entry or an unclosed list rejects the whole section,
// never a part of it.
std::optional<std::vector<Mapping>> ReadSection(const QByteArray& body, bool ranges) {
    const auto tokens = Tokens(body);
    if (!tokens) return std::nullopt;
    std::vector<Mapping> mappings;
    for (size_t i = 0; i < tokens->size();) {
        Mapping m;
        const size_t codes = ranges ? 2 : 1;
        // At least one token must follow the codes, either the target or a list's "["; with ranges
        // and i at the last two tokens, i + 2 equals the size and the section is rejected.
        if (i + codes >= tokens->size()) return std::nullopt;
        for (size_t k = 0; k < codes; ++k)
            if (!IsHex((*tokens)[i + k])) return std::nullopt;
        m.low = Hex((*tokens)[i]);
        if (ranges) m.high = Hex((*tokens)[i + 1]);
        i += codes;
        if (ranges && (*tokens)[i] == "[") {
            m.list = true;
            for (++i; i < tokens->size() && (*tokens)[i] != "]"; ++i) {
                if (!IsHex((*tokens)[i])) return std::nullopt;
                m.targets.push_back(Hex((*tokens)[i]));
            }
            // The tokens ran out before "]", so the list never closed.
            if (i == tokens->size()) return std::nullopt;
            ++i;
        } else {
            if (!IsHex((*tokens)[i])) return std::nullopt;
            m.targets.push_back(Hex((*tokens)[i++]));
        }
        mappings.push_back(std::move(m));
    }
    return mappings;
}

// How many codes a range of consecutive codes spans when it can be written as a list: at
// most 256, as a range never crosses a change of its codes' last byte; 0 for any other
// range (codes of unlike lengths or beyond 64 bits, the last below the first, a longer span).
qsizetype RangeLength(const QByteArray& low, const QByteArray& high) {
    constexpr quint64 kLongest = 256;
    bool lowOk = false, highOk = false;
    const quint64 first = low.toULongLong(&lowOk, 16);
    const quint64 last = high.toULongLong(&highOk, 16);
    // Example: low "0010" and high "0013" give first 16, last 19 and a length of 4. "0010" with
    // "013" differ in length and give 0, and so does a high below the low.
    if (!lowOk || !highOk || low.size() != high.size() || last < first || last - first >= kLongest) return 0;
    return qsizetype(last - first) + 1;
}

// The section with its targets unified, or nothing when no target changes.
std::optional<QByteArray> UnifiedSection(const QByteArray& body, bool ranges) {
    const auto mappings = ReadSection(body, ranges);
    if (!mappings) return std::nullopt;
    bool changed = false;
    // The body starts right after its begin keyword, so the rebuilt body opens with a line feed
    // that keeps the first mapping off that keyword's line; each mapping then ends its own line.
    QByteArray out("\n");
    for (const Mapping& m : *mappings) {
        std::vector<QByteArray> targets;
        bool list = m.list;
        if (ranges && !list) {
            // A range maps its codes to consecutive characters: the last UTF-16 unit of
            // the first target counts up. A changed one needs the range written as a list.
            const qsizetype count = RangeLength(m.low, m.high);
            const auto first = DecodeUtf16(m.targets.front());
            bool differs = false;
            // An empty or undecodable first target, or a range RangeLength rejects, leaves differs
            // false, so the range is kept as written.
            if (first && !first->isEmpty() && count > 0) {
                for (qsizetype k = 0; k < count; ++k) {
                    QString target = *first;
                    // Example: a range <0003> <0005> <0041> yields the targets 0041, 0042 and 0043
                    // before unifying, one per code.
                    target.back() = QChar(static_cast<char16_t>(target.back().unicode() + k));
                    const QString unified = Unified(target);
                    differs = differs || unified != target;
                    targets.push_back(EncodeUtf16(unified));
                }
            }
            // Only a range in which some character changes becomes a list; otherwise the computed
            // targets are dropped and the single starting target stays, keeping the compact form.
            if (differs) {
                list = true;
            } else {
                targets = m.targets;
            }
        } else {
            for (const QByteArray& target : m.targets) {
                const auto text = DecodeUtf16(target);
                const QString unified = text ? Unified(*text) : QString();
                // An undecodable target, or one that unifies to itself, is kept byte for byte.
                targets.push_back(text && unified != *text ? EncodeUtf16(unified) : target);
            }
        }
        // A range turned into a list differs from m.targets in count or digits, so it counts as a
        // change too.
        changed = changed || targets != m.targets;
        out += '<' + m.low + '>';
        if (ranges) out += " <" + m.high + '>';
        out += list ? " [" : " ";
        for (size_t k = 0; k < targets.size(); ++k) out += (k ? " <" : "<") + targets[k] + '>';
        out += list ? "]\n" : "\n";
    }
    // Returning nothing lets the caller keep the original body, spacing and all.
    if (!changed) return std::nullopt;
    return out;
}

// Stores the reason only where the caller asked for one and returns false, so a failure path can
// end with return Fail(...) or follow ||.
bool Fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// The ideograph Unicode names as equivalent to a radical or stroke; any other character
// unchanged.
char32_t EquivalentIdeograph(char32_t character) {
    // upper_bound finds the first row starting above the character, so the row before it is the
    // last that starts at or below it. A character before the first row, or in a gap past that
    // row's last, comes back unchanged.
    const auto after = std::upper_bound(std::begin(kEquivalences), std::end(kEquivalences), character,
                                        [](char32_t c, const Equivalence& e) { return c < e.first; });
    if (after == std::begin(kEquivalences)) return character;
    const Equivalence& e = *std::prev(after);
    return character <= e.last ? e.ideograph : character;
}

// A line of a PDF longer than this means nothing to UnifiedTextUpdate: Qt writes the lines it
// reads (object headers, cross-reference entries, the trailer) far shorter.
constexpr qsizetype kLongestLine = 256;
// The most of a trailer kept, and the longest map kept: a map lists the glyphs of one font that
// the document uses, some 30 bytes each, so even every glyph of a CJK font stays far below.
constexpr qsizetype kLongestTrailer = 4096;
// 16 << 20 is 16 MiB; a map stream declaring more is skipped but not buffered.
constexpr qint64 kLargestMap = 16 << 20;
// How every ToUnicode map Qt writes starts: a stream that does not is no map.
constexpr QByteArrayView kMapStart = "/CIDInit /ProcSet findresource begin";

// A whole number written in decimal digits alone; nothing for any other text.
std::optional<qint64> Whole(QByteArrayView digits) {
    // Eighteen digits at most keep number * 10 + digit within qint64, whose largest value has
    // nineteen digits. A longer run, a sign, a blank or an empty view gives nothing.
    constexpr qsizetype kMostDigits = 18;
    if (digits.isEmpty() || digits.size() > kMostDigits) return std::nullopt;
    qint64 number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    return number;
}

// One entry of a classic cross-reference table, as read up to its line feed: "oooooooooo ggggg n"
// and a blank or a carriage return.
struct XrefEntry {
    qint64 offset;
    qint64 generation;
    bool inUse;
};
// Fixed columns: ten offset digits, a blank, five generation digits, a blank, n or f, and the end
// byte, which makes 19 bytes once take has stripped the line feed. "0000012345 00000 n " gives
// offset 12345, generation 0, in use.
std::optional<XrefEntry> ReadXrefEntry(QByteArrayView line) {
    constexpr qsizetype kLength = 19;
    if (line.size() != kLength || line[10] != ' ' || line[16] != ' ' || (line[17] != 'n' && line[17] != 'f') ||
        (line[18] != ' ' && line[18] != '\r'))
        return std::nullopt;
    const auto offset = Whole(line.first(10));
    const auto generation = Whole(line.sliced(11, 5));
    if (!offset || !generation) return std::nullopt;
    return XrefEntry{*offset, *generation, line[17] == 'n'};
}

// The first and count of a cross-reference section's heading, "first count".
std::optional<std::pair<qint64, qint64>> ReadXrefSection(QByteArrayView line) {
    // The line splits at its first blank, so "0 12" gives first 0 and count 12. A trailing blank
    // or a third field makes the count not a whole number and gives nothing.
    const qsizetype blank = line.indexOf(' ');
    if (blank < 0) return std::nullopt;
    const auto first = Whole(line.first(blank));
    const auto count = Whole(line.sliced(blank + 1));
    if (!first || !count) return std::nullopt;
    return std::pair(*first, *count);
}

// Ten digits with leading zeros, the offset field of a cross-reference entry: 10351 gives
// "0000010351".
QByteArray Padded(qint64 offset) { return QByteArray::number(offset).rightJustified(10, '0'); }

// Qt's PDF writer writes its pages here as it makes them. Every byte goes to the StagedFile,
// which keeps the first failure (the writer itself takes none for one), and to the update that
// unifies the document's text.
class StagedFileDevice : public QIODevice {
public:
    // Opened at once and write-only, since QIODevice refuses writes to a device that is not open.
    StagedFileDevice(StagedFile& file, UnifiedTextUpdate& update) : file_(file), update_(update) {
        open(QIODevice::WriteOnly);
    }

protected:
    // Nothing is ever read back from this device.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        const QByteArrayView bytes(data, size);
        // The update is fed first and unconditionally, so its offsets follow the writer's output.
        // A failed file write returns -1 to the writer and leaves the failure with the StagedFile.
        update_.take(bytes);
        return file_.write(bytes) ? size : -1;
    }

private:
    StagedFile& file_;
    UnifiedTextUpdate& update_;
};

}  // namespace

// The table is built once, on the first call, and is searched before kEquivalences; with no usable
// font it stays empty and only the Unicode equivalences apply.
char32_t PrintedIdeograph(char32_t character) {
    // For each character that the family the sheets and labels print with draws with the
    // glyph of a unified ideograph, that ideograph (its bold face shares the same way).
    // Where several ideographs share one glyph, the one in GB 2312: the program's texts
    // are simplified Chinese.
    static const QHash<char32_t, char32_t> drawnAs = [] {
        QHash<char32_t, char32_t> table;
        // A raw font that cannot be made leaves the table empty.
        const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        if (!font.isValid()) return table;
        // The radicals, strokes, symbols and Extension A below the unified ideographs
        // are where Qt finds a glyph's first character.
        constexpr char32_t kFirst = 0x2E80, kFirstUnified = 0x4E00, kLastUnified = 0x9FFF;
        QList<char32_t> characters;
        // Every code point from kFirst to kLastUnified goes into one string. All of them lie below
        // the surrogates, so each is one UTF-16 unit and glyph k belongs to character kFirst + k.
        for (char32_t c = kFirst; c <= kLastUnified; ++c) characters.append(c);
        const QList<quint32> glyphs =
            font.glyphIndexesForString(QString::fromUcs4(characters.constData(), characters.size()));
        // A count that does not match would break that indexing, so no table is built.
        if (glyphs.size() != characters.size()) return table;
        QStringEncoder gb2312("GB2312");
        const auto simplified = [&gb2312](char32_t c) {
            // Without a GB2312 codec no ideograph is preferred, and the lowest code point sharing
            // a glyph wins.
            if (!gb2312.isValid()) return false;
            gb2312.resetState();
            const QByteArray bytes = gb2312.encode(QString::fromUcs4(&c, 1));
            // Two bytes means a double-byte GB2312 character; a single byte would be ASCII.
            return !gb2312.hasError() && bytes.size() == 2;
        };
        QHash<quint32, char32_t> ideographOfGlyph;
        for (char32_t c = kFirstUnified; c <= kLastUnified; ++c) {
            const quint32 glyph = glyphs[c - kFirst];
            // Glyph 0 is the font's missing-glyph mark, shared by every character the font lacks,
            // so it is skipped.
            if (glyph == 0) continue;
            const auto found = ideographOfGlyph.constFind(glyph);
            // Scanning upward, the first ideograph on a glyph holds it until a GB2312 ideograph
            // replaces a holder that is not GB2312. If two ideographs share a glyph and only the
            // higher one encodes in GB2312, the higher one wins.
            if (found == ideographOfGlyph.cend() || (!simplified(*found) && simplified(c)))
                ideographOfGlyph.insert(glyph, c);
        }
        // Radicals, strokes and ideographs alike map to the chosen ideograph of their glyph. A
        // character that is its own chosen ideograph, or whose glyph no ideograph uses, is left
        // out.
        for (char32_t c = kFirst; c <= kLastUnified; ++c)
            if (const auto found = ideographOfGlyph.constFind(glyphs[c - kFirst]);
                found != ideographOfGlyph.cend() && *found != c)
                table.insert(c, *found);
        return table;
    }();
    // The font's glyph comes first: its ⼾ is the glyph of 户, which Unicode equates with 戶.
    if (const auto drawn = drawnAs.constFind(character); drawn != drawnAs.cend()) return *drawn;
    return EquivalentIdeograph(character);
}

// Copies the map stretch by stretch. Text up to and including each begin keyword is copied as it
// is, then the section body, unified where UnifiedSection changes it, and each end keyword opens
// the next stretch. Sections are taken in file order, whichever kind comes first.
QByteArray UnifiedToUnicodeMap(const QByteArray& cmap) {
    QByteArray out;
    bool changed = false;
    qsizetype from = 0;
    while (true) {
        const qsizetype chars = cmap.indexOf("beginbfchar", from);
        const qsizetype ranges = cmap.indexOf("beginbfrange", from);
        if (chars < 0 && ranges < 0) break;
        // The earlier of the two keywords is handled first; once only one kind is left, that kind.
        const bool isRange = chars < 0 || (ranges >= 0 && ranges < chars);
        const QByteArray begin = isRange ? "beginbfrange" : "beginbfchar";
        const QByteArray end = isRange ? "endbfrange" : "endbfchar";
        const qsizetype bodyStart = (isRange ? ranges : chars) + begin.size();
        const qsizetype bodyEnd = cmap.indexOf(end, bodyStart);
        // A section that never closes leaves the map unreadable here, so it is returned unchanged
        // rather than half rewritten.
        if (bodyEnd < 0) return cmap;
        out += cmap.mid(from, bodyStart - from);
        const QByteArray body = cmap.mid(bodyStart, bodyEnd - bodyStart);
        const auto unified = UnifiedSection(body, isRange);
        out += unified ? *unified : body;
        changed = changed || unified.has_value();
        // The next search starts at the end keyword, which is copied with the text that follows
        // it.
        from = bodyEnd;
    }
    // The input itself comes back when no section changed, so a caller can compare it with the
    // result to learn whether the map needs replacing.
    if (!changed) return cmap;
    return out + cmap.mid(from);
}

// Bytes arrive in chunks of any size. The loop alternates between passing over raw stream data and
// splitting the rest into lines at line feeds, keeping a partial line in line_ across calls. size_
// counts every byte seen, so lineStart_ stays the file offset of the line being gathered.
void UnifiedTextUpdate::take(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        if (dataLeft_ > 0) {
            readMapData(bytes);
            continue;
        }
        const qsizetype feed = bytes.indexOf('\n');
        const QByteArrayView piece = feed < 0 ? bytes : bytes.first(feed);
        // A line kept one byte beyond the longest that means anything matches nothing.
        line_.append(piece.first(std::clamp<qsizetype>(kLongestLine + 1 - line_.size(), 0, piece.size())));
        const qsizetype read = feed < 0 ? bytes.size() : feed + 1;
        size_ += read;
        bytes = bytes.sliced(read);
        // A line is read only once its line feed has arrived; the next line starts right after
        // that feed.
        if (feed >= 0) {
            readLine(line_);
            line_.clear();
            lineStart_ = size_;
        }
    }
}

// Consumes at most the stream's remaining declared length, which may span several calls. While the
// kept bytes still agree with kMapStart they stay, and the first byte that differs drops them, so
// page contents or font data cost no memory beyond their first bytes.
void UnifiedTextUpdate::readMapData(QByteArrayView& bytes) {
    const auto read = qsizetype(std::min<qint64>(dataLeft_, bytes.size()));
    if (keepData_) {
        data_.append(bytes.first(read));
        const qsizetype known = std::min(data_.size(), kMapStart.size());
        keepData_ = QByteArrayView(data_).first(known) == kMapStart.first(known);
        if (!keepData_) data_ = QByteArray();
    }
    dataLeft_ -= read;
    size_ += read;
    bytes = bytes.sliced(read);
    // The stream's last byte has passed. The line feed that follows it is then read as an empty
    // line, which MapDataEnd expects.
    if (dataLeft_ == 0) lineStart_ = size_;
}

// A state machine over the writer's layout. An object header, a "<< /Length N >>" dictionary,
// "stream", the data, an empty line and "endstream" make one candidate map. "xref", section
// headings, entries, "trailer", its lines, "startxref", the offset and "%%EOF" make the table and
// the trailer. Each state accepts only its exact line.
void UnifiedTextUpdate::readLine(QByteArrayView line) {
    // Only a %%EOF followed by nothing but blank lines leaves ended_ set for finish.
    if (!line.trimmed().isEmpty()) ended_ = false;
    switch (expect_) {
        case Expect::Anything:
            break;
        case Expect::MapLength:
            // Only a dictionary holding nothing but the length qualifies, so a stream with a
            // filter or other keys is never taken for a map; "<< /Length 300 >>" gives 300.
            if (line.startsWith("<< /Length ") && line.endsWith(" >>")) {
                if (const auto length = Whole(line.sliced(11).chopped(3))) {
                    length_ = *length;
                    expect_ = Expect::MapStream;
                    return;
                }
            }
            break;
        case Expect::MapStream:
            if (line == "stream") {
                dataLeft_ = length_;
                // A length shorter than kMapStart cannot be a map, and one above kLargestMap is
                // not buffered; readMapData still passes over both byte for byte.
                keepData_ = length_ >= kMapStart.size() && length_ <= kLargestMap;
                data_ = QByteArray();
                expect_ = Expect::MapDataEnd;
                return;
            }
            break;
        case Expect::MapDataEnd:
            if (line.isEmpty()) {
                expect_ = Expect::MapEnd;
                return;
            }
            break;
        case Expect::MapEnd:
            if (line == "endstream") {
                // An earlier candidate under the same number is dropped first, so only the last
                // stream written as that object can be replaced.
                maps_.erase(object_);
                if (keepData_ && data_.startsWith(kMapStart)) {
                    QByteArray unified = UnifiedToUnicodeMap(data_);
                    // Only a map that unifying actually changes is recorded, with the offset of
                    // its object header; placedAt stays -1 until the table confirms that offset.
                    if (unified != data_) maps_[object_] = Map{objectAt_, -1, std::move(unified)};
                }
                data_ = QByteArray();
                expect_ = Expect::Anything;
                return;
            }
            break;
        case Expect::XrefSection:
            if (line == "trailer") {
                trailer_.clear();
                expect_ = Expect::Trailer;
                return;
            }
            if (const auto section = ReadXrefSection(line)) {
                // A heading with count 0 adds no entries, so the next line may be another heading
                // or the trailer.
                std::tie(nextEntry_, entriesLeft_) = *section;
                if (entriesLeft_ > 0) expect_ = Expect::XrefEntry;
                return;
            }
            break;
        case Expect::XrefEntry:
            if (const auto entry = ReadXrefEntry(line)) {
                // An entry counts only for a recorded map, and only when it is in use and of
                // generation 0 like the header read; its offset is kept for finish to compare.
                if (const auto map = maps_.find(nextEntry_);
                    map != maps_.end() && entry->inUse && entry->generation == 0)
                    map->second.placedAt = entry->offset;
                ++nextEntry_;
                if (--entriesLeft_ == 0) expect_ = Expect::XrefSection;
                return;
            }
            break;
        case Expect::Trailer:
            if (line == "startxref") {
                expect_ = Expect::XrefOffset;
                return;
            }
            // The trailer dictionary is gathered line by line up to kLongestTrailer. A longer line
            // or an overflow ends it, and with no startxref read, finish then gives up.
            if (line.size() <= kLongestLine && trailer_.size() + line.size() < kLongestTrailer) {
                trailer_ += line;
                trailer_ += '\n';
                return;
            }
            break;
        case Expect::XrefOffset:
            // Blanks around the number are ignored; a signed or non-digit offset leaves startXref_
            // unset.
            if (const auto offset = Whole(line.trimmed())) {
                startXref_ = *offset;
                expect_ = Expect::EndOfFile;
                return;
            }
            break;
        case Expect::EndOfFile:
            if (line == "%%EOF") {
                ended_ = true;
                expect_ = Expect::Anything;
                return;
            }
            break;
    }
    // A line that is not the one expected ends what was being read and is read afresh.
    expect_ = Expect::Anything;
    // Example: in MapLength the line "<< /Length 5 0 R >>" gives no whole length, so it is read as
    // an ordinary line and the candidate object is forgotten.
    readObjectLine(line);
}

void UnifiedTextUpdate::readObjectLine(QByteArrayView line) {
    if (line == "xref") {
        // A new table starts here. Its offset must later equal startxref, and every map must be
        // found again in this table, so earlier placements are cleared.
        xrefAt_ = lineStart_;
        startXref_ = -1;
        for (auto& [number, map] : maps_) map.placedAt = -1;
        expect_ = Expect::XrefSection;
    } else if (line.endsWith(" 0 obj")) {
        // Only generation-0 headers are recognised: "12 0 obj" gives object 12, starting at
        // lineStart_.
        if (const auto number = Whole(line.chopped(6))) {
            object_ = *number;
            objectAt_ = lineStart_;
            expect_ = Expect::MapLength;
        }
    }
}

// Call once, after the last byte has passed through take. It reads a final unterminated line,
// checks that the file parsed as one complete classic table with its own trailer, and builds an
// incremental update. The update holds the rewritten maps, a new table and a trailer that chains
// back with /Prev. The result is empty when any check fails or no map was confirmed.
QByteArray UnifiedTextUpdate::finish() {
    // A file that does not end its last line gets the line feed before the update.
    const bool lineEnded = line_.isEmpty();
    if (!lineEnded) readLine(line_);
    const QByteArray trailer = trailer_.trimmed();
    // The trailer is Qt's: one table, nothing encrypted, no earlier update to chain.
    if (!ended_ || dataLeft_ > 0 || xrefAt_ < 0 || startXref_ != xrefAt_ || !trailer.startsWith("<<") ||
        !trailer.endsWith(">>") || !trailer.contains("/Root") || !trailer.contains("/Size") ||
        trailer.contains("/Prev") || trailer.contains("/Encrypt") || trailer.contains("/XRefStm"))
        return {};
    // The update's offsets count from size_, the file's length; a missing final line feed is
    // supplied first and counted in the update.
    QByteArray update = lineEnded ? QByteArray() : QByteArray("\n");
    // Every table opens with object 0, the head of the free list, an update's too: a strict
    // reader takes a table that starts at another object for one numbered from the wrong place.
    QByteArray xref = "xref\n0 1\n0000000000 65535 f \n";
    bool updated = false;
    for (const auto& [number, map] : maps_) {
        // A map is replaced only when the table placed its object exactly where the header was
        // read, which shows the parse followed the file; any other candidate is left alone.
        if (map.placedAt != map.offset) continue;
        updated = true;
        const QByteArray object = QByteArray::number(number);
        // Each object's offset is the file's length plus the update built so far. A 10,000-byte
        // file with one 300-byte map for object 7 puts "7 0 obj" at 10000; the object takes 351
        // bytes, so the new table starts at 10351.
        xref += object + " 1\n" + Padded(size_ + update.size()) + " 00000 n \n";
        update += object + " 0 obj\n<< /Length " + QByteArray::number(map.text.size()) + " >>\nstream\n" + map.text +
                  "\nendstream\nendobj\n";
    }
    if (!updated) return {};
    const qint64 updateXrefAt = size_ + update.size();
    // The old trailer loses its closing ">>", gains /Prev pointing at the old table and closes
    // again; startxref names the new table.
    return update + xref + "trailer\n" + trailer.chopped(2).trimmed() + "\n/Prev " + QByteArray::number(startXref_) +
           "\n>>\nstartxref\n" + QByteArray::number(updateXrefAt) + "\n%%EOF\n";
}

bool WritePdfFile(const QString& path, const std::function<bool(QPdfWriter&)>& paint, QString* reason) {
    StagedFile file(path);
    if (!file.open()) return Fail(reason, file.reason());
    // What prints killed while they wrote left beside the PDFs of this folder goes with the next
    // PDF written there, as a workbook's does with the next export.
    const QFileInfo copy(file.temporaryPath());
    RemoveLeftStagedFiles(copy.absolutePath(), QString(),
                          [finalName = FinalNameOfStagedFile(copy.fileName())](const QString& name) {
                              return name == finalName || name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
                          });
    UnifiedTextUpdate update;
    {
        // The block destroys the writer before the device, the writer being declared second, and
        // both before finish, so every byte the writer emits has passed through take when the
        // update is built.
        StagedFileDevice device(file, update);
        QPdfWriter writer(&device);
        // A failed paint returns false without setting reason and without installing the staged
        // file.
        if (!paint(writer)) return false;
    }
    // The update goes after the writer's last byte, and then the staged file is installed; a
    // failure at either step reports the StagedFile's reason.
    return (file.write(update.finish()) && file.install()) || Fail(reason, file.reason());
}

// True for a printer set to PDF output with a file name, the case PrintToPdfFile writes.
bool PrintsToPdfFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

// Copies the printer's PDF version, resolution, page layout, title and creator onto the writer
// before painting, so the file carries the printer's settings.
bool PrintToPdfFile(const QPrinter& printer, const std::function<bool(QPagedPaintDevice&)>& paint, QString* failure) {
    QString reason;
    const bool written = WritePdfFile(
        printer.outputFileName(),
        [&](QPdfWriter& writer) {
            writer.setPdfVersion(printer.pdfVersion());
            writer.setResolution(printer.resolution());
            writer.setPageLayout(printer.pageLayout());
            writer.setTitle(printer.docName());
            writer.setCreator(printer.creator());
            return paint(writer);
        },
        &reason);
    // A paint that fails sets no reason, so only a file failure produces the message.
    if (!written && !reason.isEmpty() && failure) *failure = PdfNotWrittenText(printer.outputFileName(), reason);
    return written;
}

// The path is shown with the platform's own separators.
QString PdfNotWrittenText(const QString& path, const QString& reason) {
    return QStringLiteral("文件〖") + QDir::toNativeSeparators(path) +
           QStringLiteral("〗不能写入，打印失败！\n原因：") + reason;
}
