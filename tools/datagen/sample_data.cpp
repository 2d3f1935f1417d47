/*
 * Builds a deterministic sample data set, from lookup lists and merchants to reagents, stock
 * movements, current stock and purchase orders, inside one transaction. FillSampleData makes a
 * Generator whose run() checks the plan, fixes the day range, drops the indexes of the big tables
 * and then calls the make steps in a fixed order; each step reads what the earlier ones left in
 * the generator's vectors. Three Random streams come from one seed: one for the catalogue, one for
 * movements and one for purchasing, so purchasing draws leave the other two sequences unchanged.
 * Writer runs every prepared insert and keeps the text of the last failure, which run() hands
 * back.
 */
#include "datagen/sample_data.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <queue>
#include <random>
#include <vector>

#include "platform/database.h"

namespace {

// ---------------------------------------------------------------------------
// Random numbers: mt19937 with distributions written out here, so the data does
// not depend on the standard library's distribution code.

class Random {
public:
    // The engine is seeded with the plan's seed alone, so the same seed gives the same sequence of
    // draws.
    explicit Random(quint32 seed) : engine_(seed) {}

    quint32 next() { return engine_(); }

    // Uniform integer in [lo, hi].
    qint64 between(qint64 lo, qint64 hi) {
        // An empty or reversed range yields lo instead of failing, so between(5, 3) returns 5.
        if (hi <= lo) return lo;
        const quint64 span = quint64(hi - lo) + 1;
        // Spans that fit in 32 bits use multiply and shift: (draw * span) >> 32 maps a 32-bit draw
        // onto [0, span), so a draw of 2^31 with span 10 gives 5. Wider spans join two draws into
        // 64 bits and take the remainder.
        if (span <= 0xFFFFFFFFull) return lo + qint64((quint64(next()) * span) >> 32);
        const quint64 wide = (quint64(next()) << 32) | next();
        return lo + qint64(wide % span);
    }
    int index(qsizetype size) { return int(between(0, qint64(size) - 1)); }

    // Uniform in [0, 1).
    double unit() {
        // Keeps 27 and 26 high bits of two draws and joins them as a * 2^26 + b, then divides by
        // 2^53, which gives a double with 53 random bits in [0, 1).
        const quint64 a = next() >> 5, b = next() >> 6;
        return (double(a) * 67108864.0 + double(b)) / 9007199254740992.0;
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }

    // Log-uniform in [lo, hi]: as many cheap items as dear ones per decade.
    double logUniform(double lo, double hi) { return std::exp(uniform(std::log(lo), std::log(hi))); }

    // items must not be empty, because index(0) still returns 0.
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[size_t(index(qsizetype(items.size())))];
    }

private:
    std::mt19937 engine_;
};

// Picks indexes by weight.
class Weighted {
public:
    // Negative weights count as zero. Each entry stores the running total, so pick() can
    // binary-search the totals.
    void add(double weight) {
        total_ += std::max(0.0, weight);
        cumulative_.push_back(total_);
    }
    bool empty() const { return total_ <= 0.0; }
    // upper_bound finds the first running total above x, so a zero-weight entry, whose total
    // equals the one before, is never hit. For weights 1, 0, 3 the totals are 1, 1, 4, and x = 2.5
    // picks index 2. The min() clamp keeps the index in range when every weight is zero.
    int pick(Random& random) const {
        const double x = random.unit() * total_;
        const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), x);
        return int(std::min<qsizetype>(it - cumulative_.begin(), qsizetype(cumulative_.size()) - 1));
    }

private:
    std::vector<double> cumulative_;
    double total_ = 0.0;
};

// ---------------------------------------------------------------------------
// Word lists. Every Chinese word carries its upper-case pinyin initials.

struct Word {
    const char* text;
    const char* code;
};

// Turns a UTF-8 literal from the tables below into a QString.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The enum values index kUnits; UnitCount sizes the array and is not a unit itself.
enum Unit { Box, Bottle, Tube, Bag, Drum, Set, Pack, Case, Piece, Plate, Litre, PersonDose, UnitCount };
const char* const kUnits[UnitCount] = {"盒", "瓶", "支", "袋", "桶", "套", "包", "箱", "个", "板", "升", "人份"};

// The order of these texts matches the Group enum, so a group value indexes both this array and
// groups_.
const char* const kGroups[] = {"生化试剂", "免疫试剂", "凝血试剂", "临检试剂", "微生物试剂", "分子诊断试剂",
                               "输血试剂", "检验耗材", "质控品",   "校准品",   "血气试剂",   "其它试剂"};
enum Group {
    Biochem,
    Immuno,
    Coag,
    Clinical,
    Micro,
    Molecular,
    Transfusion,
    Consumable,
    Control,
    Calibrator,
    BloodGas,
    Other
};

const char* const kDepartments[] = {"生化室", "免疫室",     "临检室",         "微生物室", "分子诊断室",
                                    "输血科", "急诊检验室", "门诊化验室",     "体检中心", "血液室",
                                    "细胞室", "质控办公室", "发热门诊检验室", "采血室"};

// Storage places, with the kind of goods each one takes.
enum Climate { Cold, Frozen, Room };
// The climate matches a family's climate when makeReagents picks a default storage place.
struct Place {
    const char* text;
    Climate climate;
};
const Place kPlaces[] = {{"冷藏柜1号(2-8℃)", Cold}, {"冷藏柜2号(2-8℃)", Cold},    {"冷藏柜3号(2-8℃)", Cold},
                         {"冷冻柜(-20℃)", Frozen},  {"超低温冰箱(-80℃)", Frozen}, {"常温库房A区", Room},
                         {"常温库房B区", Room},     {"阴凉柜(≤20℃)", Room},       {"生化室冰箱", Cold},
                         {"免疫室冰箱", Cold},      {"微生物室冰箱", Cold},       {"耗材库房", Room}};

const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                 "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗",
                                 "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹"};
const char* const kGivenNames[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳",
                                   "杰", "娟", "涛", "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华",
                                   "玲", "燕", "辉", "红", "鹏", "婷", "雪", "倩", "晨", "琳", "颖", "欣"};

// postcode holds the first three digits of a postcode and areaCode the phone prefix. makeMerchants
// builds full postcodes, phones and faxes from them.
struct City {
    const char* name;
    const char* postcode;
    const char* areaCode;
};
const City kCities[] = {{"北京", "100", "010"},  {"上海", "200", "021"},  {"广州", "510", "020"},
                        {"深圳", "518", "0755"}, {"杭州", "310", "0571"}, {"南京", "210", "025"},
                        {"武汉", "430", "027"},  {"成都", "610", "028"},  {"西安", "710", "029"},
                        {"长沙", "410", "0731"}, {"郑州", "450", "0371"}, {"济南", "250", "0531"},
                        {"沈阳", "110", "024"},  {"天津", "300", "022"},  {"重庆", "400", "023"},
                        {"苏州", "215", "0512"}, {"厦门", "361", "0592"}, {"合肥", "230", "0551"}};
const char* const kRoads[] = {"人民路", "解放路", "中山路",   "建设路", "科技园路", "高新大道",
                              "长江路", "东风路", "工业园路", "学府路", "滨江大道", "创业路"};
const char* const kMailHosts[] = {"163.com", "126.com", "qq.com", "sina.com"};
const char* const kComputers[] = {"JYK-KF01", "JYK-SHS02", "JYK-MYS03"};

const Word kBrands[] = {{"华康", "HK"}, {"瑞祥", "RX"}, {"康泰", "KT"}, {"博奥", "BA"}, {"恒信", "HX"}, {"安泰", "AT"},
                        {"新元", "XY"}, {"德源", "DY"}, {"鑫达", "XD"}, {"汇通", "HT"}, {"众和", "ZH"}, {"天成", "TC"},
                        {"华晨", "HC"}, {"亿康", "YK"}, {"永信", "YX"}, {"宏达", "HD"}, {"聚源", "JY"}, {"盛世", "SS"},
                        {"国泰", "GT"}, {"长青", "CQ"}, {"嘉禾", "JH"}, {"丰华", "FH"}, {"明德", "MD"}, {"信诚", "XC"},
                        {"志远", "ZY"}, {"万邦", "WB"}, {"同济", "TJ"}, {"海川", "HC"}, {"云峰", "YF"}, {"华亿", "HY"},
                        {"东方", "DF"}, {"仁和", "RH"}, {"益民", "YM"}, {"凯瑞", "KR"}, {"普华", "PH"}, {"康宁", "KN"},
                        {"惠众", "HZ"}, {"卓越", "ZY"}, {"泰和", "TH"}, {"金桥", "JQ"}, {"天宇", "TY"}, {"百川", "BC"},
                        {"中科", "ZK"}, {"英杰", "YJ"}, {"和信", "HX"}, {"春晖", "CH"}, {"立德", "LD"}, {"尚品", "SP"}};
const Word kSupplierTrades[] = {
    {"医疗器械", "YLQX"}, {"医药", "YY"}, {"生物科技", "SWKJ"}, {"商贸", "SM"}, {"医学科技", "YXKJ"}};
const Word kMakerTrades[] = {
    {"生物", "SW"}, {"诊断", "ZD"}, {"生物工程", "SWGC"}, {"医学", "YX"}, {"生物技术", "SWJS"}};

// How reagents of one kind are packed: package size, unit, tests per unit.
struct PackSpec {
    // tests is 0 where a unit holds no countable tests; such reagents never join head-count
    // purchase modules.
    const char* text;
    Unit unit;
    int tests;
};
const std::vector<PackSpec> kKitPacks = {{"2×50ml", Box, 250}, {"4×40ml", Box, 400}, {"R1:2×60ml R2:1×30ml", Set, 300},
                                         {"100T", Box, 100},   {"200T", Box, 200},   {"500ml", Bottle, 500},
                                         {"4×20ml", Box, 200}};
const std::vector<PackSpec> kImmunoPacks = {{"96人份", Box, 96}, {"48人份", Box, 48}, {"100T", Box, 100},
                                            {"50T", Box, 50},    {"20人份", Box, 20}, {"2×100T", Set, 200}};
const std::vector<PackSpec> kControlPacks = {
    {"5×5ml", Box, 0}, {"2×3ml", Box, 0}, {"6×1ml", Box, 0}, {"1×10ml", Bottle, 0}};
const std::vector<PackSpec> kMolecularPacks = {{"24人份", Box, 24}, {"48人份", Box, 48}, {"96人份", Box, 96}};
const std::vector<PackSpec> kClinicalPacks = {
    {"20L", Drum, 0}, {"500ml", Bottle, 0}, {"100条/瓶", Bottle, 100}, {"10L", Drum, 0}, {"散装", Litre, 0}};
const std::vector<PackSpec> kMicroPacks = {
    {"10个/盒", Box, 10}, {"20片/支", Tube, 0}, {"50瓶/箱", Case, 50}, {"20张/盒", Box, 20}, {"500ml", Bottle, 0}};
const std::vector<PackSpec> kTransfusionPacks = {{"10ml", Bottle, 0}, {"24卡/盒", Box, 24}, {"4×10ml", Box, 0}};
const std::vector<PackSpec> kConsumablePacks = {{"100支/盒", Box, 0}, {"1000个/包", Pack, 0}, {"50片/盒", Box, 0},
                                                {"500个/袋", Bag, 0}, {"100副/盒", Box, 0},   {"2000支/箱", Case, 0}};
const std::vector<PackSpec> kBloodGasPacks = {{"1套", Set, 300}, {"30支/盒", Box, 0}};
const std::vector<PackSpec> kOtherPacks = {
    {"20L/桶", Drum, 0}, {"5L/桶", Drum, 0}, {"散装", Litre, 0}, {"500ml/瓶", Bottle, 0}};

// What follows the subject in a reagent's name; a kind may move the reagent to a group of its own.
struct Kind {
    const char* text;
    const char* code;
    int group;  // -1: the family's group
    // Only kinds with this set get a method from the family's list appended in parentheses.
    bool method;
    const std::vector<PackSpec>* packs;  // nullptr: the family's packs
};

// A family's share is its weight in the family draw. orderUnits and shelfMonths are picked
// uniformly, so a repeated entry counts double: shelfMonths {6, 9, 12, 12, 18, 24} gives 12 months
// in two draws of six.
struct Family {
    Group group;
    double share;
    Climate climate;
    std::vector<Word> subjects;
    std::vector<Kind> kinds;
    std::vector<Word> methods;
    const std::vector<PackSpec>* packs;
    double minPrice, maxPrice;  // yuan per unit
    std::vector<int> orderUnits;
    std::vector<int> shelfMonths;
};

// clang-format off
const std::vector<Family>& Families() {
    // Built once on first call. The repeated kit kinds make three of five draws in a family a kit.
    // A kind with empty text names the reagent by its subject alone.
    static const std::vector<Family> families = {
        {Biochem, 0.30, Cold,
         {{"谷丙转氨酶", "GBZAM"}, {"谷草转氨酶", "GCZAM"}, {"碱性磷酸酶", "JXLSM"}, {"谷氨酰转肽酶", "GAXZTM"},
          {"总蛋白", "ZDB"}, {"白蛋白", "BDB"}, {"总胆红素", "ZDHS"}, {"直接胆红素", "ZJDHS"}, {"总胆汁酸", "ZDZS"},
          {"尿素", "NS"}, {"肌酐", "JG"}, {"尿酸", "NS"}, {"葡萄糖", "PTT"}, {"甘油三酯", "GYSZ"},
          {"总胆固醇", "ZDGC"}, {"高密度脂蛋白胆固醇", "GMDZDBDGC"}, {"低密度脂蛋白胆固醇", "DMDZDBDGC"},
          {"载脂蛋白A1", "ZZDBA1"}, {"载脂蛋白B", "ZZDBB"}, {"脂蛋白a", "ZDBA"}, {"钾", "J"}, {"钠", "N"},
          {"氯", "L"}, {"钙", "G"}, {"镁", "M"}, {"无机磷", "WJL"}, {"血清铁", "XQT"}, {"肌酸激酶", "JSJM"},
          {"肌酸激酶同工酶", "JSJMTGM"}, {"乳酸脱氢酶", "RSTQM"}, {"淀粉酶", "DFM"}, {"脂肪酶", "ZFM"},
          {"胆碱酯酶", "DJZM"}, {"同型半胱氨酸", "TXBGAS"}, {"胱抑素C", "GYSC"}, {"C反应蛋白", "CFYDB"},
          {"超敏C反应蛋白", "CMCFYDB"}, {"类风湿因子", "LFSYZ"}, {"抗链球菌溶血素O", "KLQJRXSO"},
          {"免疫球蛋白G", "MYQDBG"}, {"免疫球蛋白A", "MYQDBA"}, {"免疫球蛋白M", "MYQDBM"}, {"补体C3", "BTC3"},
          {"补体C4", "BTC4"}, {"糖化血红蛋白", "THXHDB"}, {"总二氧化碳", "ZEYHT"}, {"腺苷脱氨酶", "XGTAM"},
          {"前白蛋白", "QBDB"}, {"视黄醇结合蛋白", "SHCJHDB"}, {"乳酸", "RS"}, {"血氨", "XA"}},
         {{"测定试剂盒", "CDSJH", -1, true, nullptr},
          {"测定试剂盒", "CDSJH", -1, true, nullptr},
          {"测定试剂盒", "CDSJH", -1, true, nullptr},
          {"质控品", "ZKP", Control, false, &kControlPacks},
          {"校准品", "JZP", Calibrator, false, &kControlPacks}},
         {{"速率法", "SLF"}, {"酶法", "MF"}, {"比色法", "BSF"}, {"免疫比浊法", "MYBZF"}, {"终点法", "ZDF"}},
         &kKitPacks, 80, 1500, {2, 3, 4, 5, 6, 8, 10}, {6, 9, 12, 12, 18, 24}},
        {Immuno, 0.25, Cold,
         {{"乙肝表面抗原", "YGBMKY"}, {"乙肝表面抗体", "YGBMKT"}, {"乙肝e抗原", "YGEKY"}, {"乙肝e抗体", "YGEKT"},
          {"乙肝核心抗体", "YGHXKT"}, {"丙肝抗体", "BGKT"}, {"梅毒螺旋体抗体", "MDLXTKT"},
          {"人类免疫缺陷病毒抗体", "RLMYQXBDKT"}, {"甲胎蛋白", "JTDB"}, {"癌胚抗原", "APKY"},
          {"糖类抗原125", "TLKY125"}, {"糖类抗原199", "TLKY199"}, {"糖类抗原153", "TLKY153"},
          {"前列腺特异性抗原", "QLXTYXKY"}, {"铁蛋白", "TDB"}, {"促甲状腺激素", "CJZXJS"},
          {"游离甲状腺素", "YLJZXS"}, {"游离三碘甲状腺原氨酸", "YLSDJZXYAS"}, {"肌钙蛋白I", "JGDBI"},
          {"肌红蛋白", "JHDB"}, {"降钙素原", "JGSY"}, {"脑钠肽前体", "NNTQT"}, {"胰岛素", "YDS"}, {"C肽", "CT"},
          {"叶酸", "YS"}, {"维生素B12", "WSSB12"}, {"皮质醇", "PZC"}, {"睾酮", "GT"}, {"雌二醇", "CEC"},
          {"孕酮", "YT"}, {"人绒毛膜促性腺激素", "RRMMCXXJS"}, {"结核分枝杆菌抗体", "JHFZGJKT"},
          {"肺炎支原体抗体", "FYZYTKT"}, {"甲型流感病毒抗原", "JXLGBDKY"}, {"EB病毒抗体", "EBBDKT"},
          {"幽门螺杆菌抗体", "YMLGJKT"}, {"白介素6", "BJS6"}},
         {{"检测试剂盒", "JCSJH", -1, true, nullptr},
          {"检测试剂盒", "JCSJH", -1, true, nullptr},
          {"检测试剂盒", "JCSJH", -1, true, nullptr},
          {"质控品", "ZKP", Control, false, &kControlPacks},
          {"校准品", "JZP", Calibrator, false, &kControlPacks}},
         {{"化学发光法", "HXFGF"}, {"酶联免疫法", "MLMYF"}, {"胶体金法", "JTJF"}, {"磁微粒化学发光法", "CWLHXFGF"},
          {"电化学发光法", "DHXFGF"}},
         &kImmunoPacks, 300, 5000, {2, 3, 4, 5, 6, 10}, {6, 9, 12, 12, 18}},
        {Coag, 0.07, Cold,
         {{"凝血酶原时间", "NXMYSJ"}, {"活化部分凝血活酶时间", "HHBFNXHMSJ"}, {"凝血酶时间", "NXMSJ"},
          {"纤维蛋白原", "XWDBY"}, {"D-二聚体", "DEJT"}, {"纤维蛋白降解产物", "XWDBJJCW"}, {"抗凝血酶III", "KNXMIII"}},
         {{"测定试剂盒", "CDSJH", -1, true, nullptr},
          {"测定试剂盒", "CDSJH", -1, true, nullptr},
          {"质控品", "ZKP", Control, false, &kControlPacks}},
         {{"凝固法", "NGF"}, {"发色底物法", "FSDWF"}, {"免疫比浊法", "MYBZF"}},
         &kKitPacks, 200, 2000, {2, 3, 4, 5, 6}, {6, 12, 18, 24}},
        {Clinical, 0.10, Room,
         {{"血细胞分析用稀释液", "XXBFXYXSY"}, {"血细胞分析用溶血剂", "XXBFXYRXJ"}, {"血细胞分析用清洗液", "XXBFXYQXY"},
          {"尿液分析试纸条", "NYFXSZT"}, {"尿沉渣分析用鞘液", "NCZFXYQY"}, {"粪便隐血检测试剂盒", "FBYXJCSJH"},
          {"瑞氏染色液", "RSRSY"}, {"网织红细胞染色液", "WZHXBRSY"}, {"血沉管", "XCG"}},
         {{"", "", -1, false, nullptr}},
         {},
         &kClinicalPacks, 50, 1500, {2, 4, 5, 6, 10, 20}, {12, 18, 24}},
        {Micro, 0.08, Cold,
         {{"哥伦比亚血琼脂平板", "GLBYXQZPB"}, {"麦康凯琼脂平板", "MKKQZPB"}, {"巧克力琼脂平板", "QKLQZPB"},
          {"沙保弱琼脂平板", "SBRQZPB"}, {"血培养瓶", "XPYP"}, {"药敏纸片", "YMZP"}, {"革兰染色液", "GLRSY"},
          {"抗酸染色液", "KSRSY"}, {"细菌鉴定卡", "XJJDK"}, {"药敏检测卡", "YMJCK"}},
         {{"", "", -1, false, nullptr}},
         {},
         &kMicroPacks, 10, 500, {5, 10, 20, 30}, {6, 9, 12}},
        {Molecular, 0.05, Frozen,
         {{"乙型肝炎病毒核酸", "YXGYBDHS"}, {"丙型肝炎病毒核酸", "BXGYBDHS"}, {"新型冠状病毒核酸", "XXGZBDHS"},
          {"人乳头瘤病毒核酸", "RRTLBDHS"}, {"结核分枝杆菌核酸", "JHFZGJHS"}, {"EB病毒核酸", "EBBDHS"}},
         {{"检测试剂盒", "JCSJH", -1, true, nullptr}},
         {{"荧光PCR法", "YGPCRF"}, {"PCR-荧光探针法", "PCRYGTZF"}},
         &kMolecularPacks, 800, 6000, {1, 2, 3, 4, 5}, {6, 9, 12}},
        {Transfusion, 0.04, Cold,
         {{"ABO血型正定型试剂", "ABOXXZDXSJ"}, {"RhD血型定型试剂", "RHDXXDXSJ"}, {"抗人球蛋白试剂", "KRQDBSJ"},
          {"ABO血型反定型红细胞", "ABOXXFDXHXB"}, {"不规则抗体筛查细胞", "BGZKTSCXB"}, {"微柱凝胶血型卡", "WZNJXXK"}},
         {{"", "", -1, false, nullptr}},
         {},
         &kTransfusionPacks, 50, 800, {2, 3, 4, 5, 10}, {6, 12}},
        {Consumable, 0.08, Room,
         {{"一次性使用真空采血管", "YCXSYZKCXG"}, {"一次性使用采血针", "YCXSYCXZ"}, {"一次性吸头", "YCXXT"},
          {"载玻片", "ZBP"}, {"盖玻片", "GBP"}, {"塑料试管", "SLSG"}, {"离心管", "LXG"}, {"样本杯", "YBB"},
          {"反应杯", "FYB"}, {"一次性医用手套", "YCXYYST"}, {"医用棉签", "YYMQ"}, {"尿杯", "NB"}, {"比色杯", "BSB"}},
         {{"", "", -1, false, nullptr}},
         {},
         &kConsumablePacks, 5, 600, {5, 10, 20, 30, 50}, {24, 36, 36, 48, 60}},
        {BloodGas, 0.01, Room,
         {{"血气分析试剂包", "XQFXSJB"}, {"血气质控液", "XQZKY"}, {"血气定标液", "XQDBY"}},
         {{"", "", -1, false, nullptr}},
         {},
         &kBloodGasPacks, 300, 3000, {2, 3, 4, 6}, {6, 9, 12}},
        {Other, 0.02, Room,
         {{"清洗液", "QXY"}, {"系统清洗液", "XTQXY"}, {"酸性清洗液", "SXQXY"}, {"碱性清洗液", "JXQXY"},
          {"纯净水", "CJS"}, {"医用乙醇", "YYYC"}, {"次氯酸钠消毒液", "CLSNXDY"}},
         {{"", "", -1, false, nullptr}},
         {},
         &kOtherPacks, 20, 800, {4, 6, 10, 20, 40}, {12, 24, 36}},
    };
    return families;
}
// clang-format on

const char* const kWriteOffReasons[] = {"试剂过期", "试剂破损", "试剂变质", "其它原因"};

// ---------------------------------------------------------------------------
// Helpers

int Ean13CheckDigit(const QString& body) {
    // EAN-13 rule: digits at even positions weigh 1 and digits at odd positions weigh 3, and body
    // needs at least twelve digits. For 690123456789 the sums are 26 and 34, so 26 + 102 = 128,
    // and (10 - 8) % 10 gives check digit 2.
    int odd = 0, even = 0;
    for (int i = 0; i < 12; ++i) {
        const int digit = body.at(i).digitValue();
        if (i % 2 == 0)
            odd += digit;
        else
            even += digit;
    }
    return (10 - (odd + 3 * even) % 10) % 10;
}

// Each of the count digits is drawn separately, so leading zeros occur.
QString Digits(Random& random, int count) {
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) out.append(QChar('0' + int(random.between(0, 9))));
    return out;
}

// Pads with zeros to width but never cuts a longer number: Padded(7, 3) is "007", Padded(1234, 3)
// is "1234".
QString Padded(qint64 number, int width) { return QStringLiteral("%1").arg(number, width, 10, QChar('0')); }

// Popularity falls off with rank: the busiest reagents move every day, the quietest a few times a year.
double Popularity(int rank) { return 1.0 / std::pow(rank + 1.0, 0.6); }

QString IsoDay(const QDate& date) { return date.toString(Qt::ISODate); }

// The lookup items of one category: the texts of the category's base list, extended
// with numbered copies when more are wanted than the list holds.
QStringList ItemTexts(const QStringList& base, int count) {
    // With base A, B, C and count 7 the result is A, B, C, A2, B2, C2, A3. A count below the base
    // size cuts the list short. base must not be empty.
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const QString& word = base[i % base.size()];
        out.append(i < base.size() ? word : word + QString::number(i / base.size() + 1));
    }
    return out;
}

// Values are bound by position, so their order must follow the placeholders of the prepared
// statement. Every failure leaves its text in error for the caller.
class Writer {
public:
    explicit Writer(Database& db) : db_(db) {}

    bool prepare(QSqlQuery& q, const QString& sql) {
        // Replaces whatever statement q held with a fresh query on the database's own connection.
        q = QSqlQuery(db_.handle());
        if (!q.prepare(sql)) return fail(q);
        return true;
    }
    bool run(QSqlQuery& q, std::initializer_list<QVariant> values) {
        int i = 0;
        for (const QVariant& v : values) q.bindValue(i++, v);
        if (!q.exec()) return fail(q);
        return true;
    }
    bool run(QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        if (!q.exec()) return fail(q);
        return true;
    }
    // Always returns false, so callers can return its result straight away. A driver error with no
    // text becomes a generic message.
    bool fail(const QSqlQuery& q) {
        error = q.lastError().text();
        if (error.isEmpty()) error = QStringLiteral("database error");
        return false;
    }
    QString error;

private:
    Database& db_;
};

// ---------------------------------------------------------------------------
// The generator

struct Merchant {
    qint64 id = 0;
    QString name;
    bool stopped = false;
    int stopDay = INT_MAX;  // no stock-ins from this day on
    int barcodePrefix = 0;  // manufacturers: five digits of their barcodes
    // Running item number behind a manufacturer's barcodes; it grows by one for each barcode
    // tried.
    int nextItem = 0;
    // Chooses one of four batch number formats in stockInDocument, drawn from 0 to 3.
    int batchStyle = 0;
    // A supplier's invoice counter; every delivery raises it by 1 to 40.
    qint64 nextInvoice = 0;
};

struct Reagent {
    qint64 id = 0;
    int manufacturer = 0;  // index
    std::vector<int> suppliers;
    int stopDay = INT_MAX;
    int place = 0;
    int stepTenths = 10;  // quantities move in steps of this many tenths
    // Size of one order in steps; stock-ins, stock-out requests and write-offs are all scaled from
    // it.
    qint64 orderSteps = 1;
    // Usable stock below this many steps puts the reagent up for delivery on the first pass of
    // stockInDocument.
    qint64 reorderSteps = 1;
    qint64 stockSteps = 0;  // all open batches, expired ones included
    qint64 basePriceCents = 100;
    int shelfMonths = 12;
    int group = 0;  // index into the group texts
    int tests = 0;  // tests per unit
    // Set from the reagent's shuffled rank; it weights stock-outs, deliveries and purchase picks.
    double popularity = 1;
    std::vector<int> open;  // open batches, oldest first
};

struct Batch {
    qint64 id = 0;
    int reagent = 0;
    qint64 remaining = 0;  // steps
    int expiryDay = 0;     // Julian day
    // Unit price in cents at stock-in, taken over unchanged by every line that takes goods out of
    // this batch.
    qint64 priceCents = 0;
    int supplier = 0;
    int place = 0;
    QString number;
    QString expiryText;
};

// A purchase module with the reagents linked to it.
struct Module {
    // Row id of the module, used as 模块ID in its links.
    qint64 id = 0;
    QString name;
    bool headcount = false;
    std::vector<int> reagents;
};

// An order before its lines are drawn: when it was made and what kind it is ("1" .. "5").
struct PlannedOrder {
    // day counts from firstDate_ and seconds from midnight.
    int day = 0;
    int seconds = 0;
    int kind = 1;
};

// Weighted draws without replacement: moves up to `wanted` candidates into `chosen`.
void DrawWithoutReplacement(Random& random, std::vector<int>& candidates, std::vector<double>& weights, int wanted,
                            std::vector<int>& chosen) {
    // Each round sums the remaining weights and walks them until x falls inside a slot. The pick
    // is then swap-removed, so candidates and weights must stay aligned and change order. The k +
    // 1 guard takes the last slot when rounding leaves x past every weight.
    while (int(chosen.size()) < wanted && !candidates.empty()) {
        double total = 0;
        for (double w : weights) total += w;
        double x = random.unit() * total;
        size_t k = 0;
        while (k + 1 < weights.size() && x >= weights[k]) x -= weights[k++];
        chosen.push_back(candidates[k]);
        candidates[k] = candidates.back();
        candidates.pop_back();
        weights[k] = weights.back();
        weights.pop_back();
    }
}

class Generator {
public:
    // XOR with fixed constants gives the movement and order streams seeds of their own. spec_
    // keeps a reference, so the plan must outlive the generator.
    Generator(Database& db, const SampleDataSpec& plan)
        : db_(db),
          spec_(plan),
          writer_(db),
          catalogRandom_(plan.seed),
          moveRandom_(plan.seed ^ 0x5bd1e995u),
          orderRandom_(plan.seed ^ 0x27d4eb2fu) {}

    bool run(QString* error);

private:
    bool check();
    bool makeLookups();
    bool makeMerchants(bool makers);
    bool makeReagents();
    bool makeMovements();
    bool makeStock();

    // Purchasing
    bool makeModules();
    bool makeOrders();
    bool orderDocument(const PlannedOrder& order, qint64& sequence);
    QString clockText(int day, int seconds) const;
    std::vector<int> pickReagents(const std::vector<int>& pool, int wanted, int day);
    QString orderSource(const PlannedOrder& order, std::vector<int>& lines, int& supplier);

    // A surname followed by two given-name characters seven times in ten, otherwise one.
    QString personName(Random& random) const {
        QString name = Text(kSurnames[random.index(std::size(kSurnames))]);
        const int given = random.chance(0.7) ? 2 : 1;
        for (int i = 0; i < given; ++i) name += Text(kGivenNames[random.index(std::size(kGivenNames))]);
        return name;
    }

    // Movements
    bool stockInDocument(int day, int maxLines, int& lines);
    bool stockOutDocument(int day, int maxLines, int& lines);
    bool writeOffDocument(int day, int maxLines, int& lines);
    bool outLine(int day, const QString& slip, const QString& department, const QString& person, int batch,
                 qint64 steps, const QString& reason, bool writeOff);
    qint64 usableSteps(int reagent, int day) const;
    double fill(int reagent) const;
    void changeStock(int reagent, qint64 steps);
    void closeBatch(int batch);
    bool logDocument(int day, int kind, const QString& slip);
    QString slipNumber(int day, int kind);
    // Converts steps into units: 3 steps at stepTenths 5 gives 1.5.
    double quantity(int reagent, qint64 steps) const {
        return double(steps * reagents_[size_t(reagent)].stepTenths) / 10.0;
    }

    Database& db_;
    const SampleDataSpec& spec_;
    Writer writer_;
    Random catalogRandom_;
    Random moveRandom_;

    // Every day number used below counts from firstDate_; firstJd_ is its Julian day, so firstJd_
    // + day compares with a batch's expiryDay.
    QDate firstDate_;
    int days_ = 0;
    int firstJd_ = 0;

    // Filled by makeLookups. The persons list may be longer than the other categories, and these
    // lists may be shorter than the fixed tables, hence the modulo lookups elsewhere.
    QStringList departments_, persons_, groups_, units_, places_;
    Weighted departmentWeights_;
    std::vector<Merchant> suppliers_, makers_;
    std::vector<Reagent> reagents_;
    Weighted reagentPopularity_;
    // For each supplier, the indexes of the reagents it offers, in the order the reagents were
    // made.
    std::vector<std::vector<int>> supplierReagents_;
    // One weight per supplier: the summed popularity of what it offers, so a supplier offering
    // nothing is never drawn while another has weight.
    Weighted supplierWeights_;

    // Movement state
    std::vector<Batch> batches_;
    // stocked_ lists the reagents with at least one open batch. stockedPos_ holds each reagent's
    // place in that list, or -1, so closeBatch can remove it in constant time.
    std::vector<int> stocked_, stockedPos_;
    // A min-heap of (expiry day, batch index). Entries are never removed when a batch runs out, so
    // writeOffDocument drops used-up ones as it meets them.
    std::priority_queue<std::pair<int, int>, std::vector<std::pair<int, int>>, std::greater<>> expiries_;
    // Sum of fill() over all reagents, kept current only because every stock change goes through
    // changeStock.
    double fillSum_ = 0;
    // ISO date text and its dash-free digits for each day number, filled once in makeMovements.
    std::vector<QString> dayTexts_, dayDigits_;
    // Per-kind slip counters, reset at the start of each day.
    int slipCounters_[3] = {0, 0, 0};
    // Simulated time of day, used for the usage-log entries.
    int clockSeconds_ = 0;
    QSqlQuery insertIn_, insertOut_, insertWriteOff_, insertLog_;

    // Purchasing state: its own random stream, so the catalogue and movements stay as they are.
    Random orderRandom_;
    std::vector<Module> modules_;
    std::vector<std::vector<int>> groupReagents_;
    QSqlQuery insertOrderLine_;
    // The 变动标志 values written for stock-in, stock-out and write-off lines.
    const QVariant kind1_ = QStringLiteral("1"), kind2_ = QStringLiteral("2"), kind3_ = QStringLiteral("3");
};

bool Generator::run(QString* error) {
    // Copies the text only when the caller passed somewhere to put it.
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    // Repeats the command-line checks and covers the plan fields that main never sets.
    if (spec_.reagents < 1 || spec_.suppliers < 1 || spec_.manufacturers < 1 || spec_.itemsPerCategory < 1 ||
        spec_.persons < 1 || spec_.movements < 0 || spec_.years < 1 || !spec_.lastDate.isValid()) {
        return fail(QStringLiteral("invalid sample data plan"));
    }
    // With years = 1 the range starts one year before lastDate plus one day, so it holds one year
    // counting both ends. days_ counts both ends as well, giving 365 or 366.
    firstDate_ = spec_.lastDate.addYears(-spec_.years).addDays(1);
    days_ = int(firstDate_.daysTo(spec_.lastDate)) + 1;
    firstJd_ = int(firstDate_.toJulianDay());

    // The commit is reached only after every step has succeeded; each early return skips it.
    Transaction tx(db_);
    if (!tx.ok()) return fail(db_.lastError());
    if (!check()) return fail(writer_.error);
    // The indexes of the big tables are built once at the end: much faster than keeping
    // them up to date row by row.
    QStringList indexes;
    // Index names and CREATE statements are read from sqlite_master only when the database is
    // SQLite. Recordset columns are numbered from 1, so text(1) is the name and text(2) the
    // statement.
    for (Recordset rs =
             !db_.isSqlite()
                 ? Recordset()
                 : db_.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                            "sql IS NOT NULL AND tbl_name IN ('试剂变动', '库存表', '用户操作信息')"));
         !rs.atEnd(); rs.moveNext()) {
        // The saved CREATE statement runs again after the fill, so each index returns exactly as
        // it was.
        if (!db_.execute("DROP INDEX \"" + rs.text(1) + "\"")) return fail(db_.lastError());
        indexes.append(rs.text(2));
    }
    // The order matters: makeReagents needs the merchants, places and days_; makeMovements needs
    // the reagents and their popularity; makeStock needs the batches; makeModules and makeOrders
    // need the groups and supplier weights.
    if (!makeLookups() || !makeMerchants(false) || !makeMerchants(true) || !makeReagents() || !makeMovements() ||
        !makeStock() || !makeModules() || !makeOrders()) {
        return fail(writer_.error);
    }
    for (const QString& sql : indexes) {
        if (!db_.execute(sql)) return fail(db_.lastError());
    }
    // Resets every prepared statement so none is still held on the connection when the transaction
    // commits.
    for (QSqlQuery* q : {&insertIn_, &insertOut_, &insertWriteOff_, &insertLog_, &insertOrderLine_}) *q = QSqlQuery();
    if (!tx.commit()) return fail(db_.lastError());
    return true;
}

// Either table holding a single row stops the fill. integer(1) reads the first column of the
// count.
bool Generator::check() {
    for (const char* table : {"试剂变动", "库存表"}) {
        const Recordset rs = db_.query(QStringLiteral("SELECT count(*) FROM ") + Text(table));
        if (!rs.ok()) {
            writer_.error = rs.error();
            return false;
        }
        if (rs.integer(1) > 0) {
            writer_.error = QStringLiteral("the database already holds %1 rows").arg(Text(table));
            return false;
        }
    }
    return true;
}

bool Generator::makeLookups() {
    Random& random = catalogRandom_;
    // The five categories, departments, persons, groups, units and places, are stored under FID
    // "1" to "5" in this order.
    QStringList base[5];
    for (const char* d : kDepartments) base[0].append(Text(d));
    QSet<QString> names;
    // Draws names until persons distinct ones are collected. Once attempts pass twenty times the
    // wanted count, the attempt number is appended: with 50 persons that starts after 1000 tries,
    // and it makes the loop end.
    for (int attempt = 0; names.size() < spec_.persons; ++attempt) {
        QString name = personName(random);
        // Past a thousand or so the plain names run out: number them.
        if (attempt > 20 * spec_.persons) name += QString::number(attempt);
        if (!names.contains(name)) {
            names.insert(name);
            base[1].append(name);
        }
    }
    for (const char* g : kGroups) base[2].append(Text(g));
    for (const char* u : kUnits) base[3].append(Text(u));
    for (const Place& p : kPlaces) base[4].append(Text(p.text));

    QStringList* lists[5] = {&departments_, &persons_, &groups_, &units_, &places_};
    QSqlQuery insert;
    if (!writer_.prepare(insert, QStringLiteral("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES (?, ?, ?)"))) {
        return false;
    }
    for (int c = 0; c < 5; ++c) {
        const QString fid = QString::number(c + 1);
        // Texts already stored under this FID are kept, so a rerun adds only new ones, numbered
        // after the count already present.
        const Recordset existing = db_.query(QStringLiteral("SELECT 内容 FROM 试剂基础设置 WHERE FID = ?"), {fid});
        QSet<QString> present;
        for (Recordset rs = existing; !rs.atEnd(); rs.moveNext()) present.insert(rs.text(1));
        *lists[c] = c == 1 ? base[1] : ItemTexts(base[c], spec_.itemsPerCategory);
        int order = int(present.size());
        for (const QString& text : *lists[c]) {
            // Texts already stored are not inserted again but stay in the list, so every list
            // entry exists in the table.
            if (present.contains(text)) continue;
            present.insert(text);
            if (!writer_.run(insert, {fid, text, ++order})) return false;
        }
    }
    // Log-uniform weights from 1 to 20, so the busiest department draws about twenty times as many
    // documents as the quietest.
    for (int i = 0; i < departments_.size(); ++i) departmentWeights_.add(random.logUniform(1, 20));
    return true;
}

bool Generator::makeMerchants(bool makers) {
    Random& random = catalogRandom_;
    const int count = makers ? spec_.manufacturers : spec_.suppliers;
    std::vector<Merchant>& list = makers ? makers_ : suppliers_;
    const QString table = makers ? QStringLiteral("厂商") : QStringLiteral("供应商");
    const Word* trades = makers ? kMakerTrades : kSupplierTrades;
    const int tradeCount = int(makers ? std::size(kMakerTrades) : std::size(kSupplierTrades));

    QSet<QString> taken;
    // Names already in the table count as taken, so new merchants never repeat them.
    for (Recordset rs = db_.query("SELECT 名称 FROM " + table); !rs.atEnd(); rs.moveNext()) taken.insert(rs.text(1));

    // Every brand and trade pairing once, in a shuffled order.
    std::vector<std::pair<int, int>> pairs;
    for (int b = 0; b < int(std::size(kBrands)); ++b)
        for (int t = 0; t < tradeCount; ++t) pairs.emplace_back(b, t);
    // Fisher–Yates shuffle of the 48 × 5 = 240 pairs. Past 240 merchants the pairs repeat and the
    // loop below numbers the names.
    for (int i = int(pairs.size()) - 1; i > 0; --i) std::swap(pairs[size_t(i)], pairs[size_t(random.between(0, i))]);

    const QString certColumns = makers ? QStringLiteral("组织效期, 营业效期, 生许效期, 经许效期")
                                       : QStringLiteral("组织效期, 法人效期, 税务效期, 经许效期");
    QSqlQuery insert;
    if (!writer_.prepare(insert,
                         "INSERT INTO " + table +
                             " (名称, 拼音代码, 地址, 电话, 传真, 联系人, 邮政编码, 电子邮件, 主页, 全称, 停用, " +
                             certColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) {
        return false;
    }
    // A few have been stopped; never the first, so some in-use one always remains.
    const int stoppedCount = count / (makers ? 20 : 12);
    std::vector<bool> stopped(size_t(count), false);
    for (int i = 0; i < stoppedCount; ++i) stopped[size_t(random.between(1, count - 1))] = true;

    QSet<int> prefixes;
    for (int i = 0; i < count; ++i) {
        const auto [b, t] = pairs[size_t(i) % pairs.size()];
        QString name = Text(kBrands[b].text) + Text(trades[t].text);
        QString code = QString::fromLatin1(kBrands[b].code) + QString::fromLatin1(trades[t].code);
        // The number starts at 2, so a name already taken becomes name2, then name3, and its code
        // follows.
        for (int n = 2; taken.contains(name); ++n) {
            name = Text(kBrands[b].text) + Text(trades[t].text) + QString::number(n);
            code = QString::fromLatin1(kBrands[b].code) + QString::fromLatin1(trades[t].code) + QString::number(n);
        }
        taken.insert(name);
        const City& city = kCities[random.index(std::size(kCities))];
        const QString cityName = Text(city.name);
        const QString address = cityName + "市" + Text(kRoads[random.index(std::size(kRoads))]) +
                                QString::number(random.between(1, 888)) + "号";
        const QString areaCode = QString::fromLatin1(city.areaCode);
        // Area code, a dash, a first digit from 2 to 8 and seven more digits.
        const QString phone = areaCode + "-" + QString::number(random.between(2, 8)) + Digits(random, 7);
        const QString fax =
            random.chance(0.7) ? areaCode + "-" + QString::number(random.between(2, 8)) + Digits(random, 7) : QString();
        const QString mail = random.chance(0.5)
                                 ? code.toLower() + "@" + Text(kMailHosts[random.index(std::size(kMailHosts))])
                                 : "sales@" + code.toLower() + ".com.cn";
        const QString home = random.chance(0.6) ? "www." + code.toLower() + ".com.cn" : QString();
        const QString fullName = cityName + "市" + name + (makers ? "股份有限公司" : "有限公司");
        // Eleven values in column order; the four certificate dates added below fill the last four
        // of the fifteen placeholders.
        QVariantList values = {name,
                               code,
                               address,
                               phone,
                               fax,
                               personName(random),
                               QString::fromLatin1(city.postcode) + Digits(random, 3),
                               mail,
                               home,
                               fullName,
                               stopped[size_t(i)] ? QStringLiteral("已停用") : QStringLiteral("使用中")};
        for (int c = 0; c < 4; ++c) {
            // A certificate date from 200 days before to 1100 days after the last day, or NULL in
            // 15 % of cases.
            values.append(random.chance(0.85) ? QVariant(IsoDay(spec_.lastDate.addDays(random.between(-200, 1100))))
                                              : QVariant());
        }
        if (!writer_.run(insert, values)) return false;
        Merchant m;
        m.id = insert.lastInsertId().toLongLong();
        m.name = name;
        m.stopped = stopped[size_t(i)];
        // Only stopped suppliers get a stop day, somewhere from a third of the range to its last
        // day. Stopped makers are kept away from active reagents by the weights in makeReagents.
        if (m.stopped && !makers) m.stopDay = int(random.between(days_ / 3, days_ - 1));
        if (makers) {
            int prefix;
            // Redraws until the five-digit prefix differs from every other maker of this run.
            do prefix = int(random.between(10000, 99999));
            while (prefixes.contains(prefix));
            prefixes.insert(prefix);
            m.barcodePrefix = prefix;
            m.nextItem = int(random.between(1, 3000));
            m.batchStyle = int(random.between(0, 3));
        } else {
            m.nextInvoice = random.between(10000000, 60000000);
        }
        list.push_back(m);
    }
    return true;
}

bool Generator::makeReagents() {
    Random& random = catalogRandom_;
    const std::vector<Family>& families = Families();
    Weighted familyWeights;
    for (const Family& f : families) familyWeights.add(f.share);

    // A few big manufacturers make most reagents; stopped ones only make stopped reagents.
    // The first manufacturer and supplier are never stopped, so neither list is empty.
    Weighted makerWeights, stoppedMakerWeights;
    for (const Merchant& m : makers_) {
        // Stopped makers get weight 0 here and weight 1 in the second list, so only stopped
        // reagents can come from them.
        makerWeights.add(m.stopped ? 0.0 : random.logUniform(1, 50));
        stoppedMakerWeights.add(m.stopped ? 1.0 : 0.0);
    }
    Weighted supplierShare, activeSupplierShare;
    for (const Merchant& s : suppliers_) {
        // The same weight goes into both lists, with stopped suppliers set to zero in the active
        // one.
        const double w = random.logUniform(1, 30);
        supplierShare.add(w);
        activeSupplierShare.add(s.stopped ? 0.0 : w);
    }

    QSet<QString> barcodes;
    for (Recordset rs = db_.query("SELECT 条形码 FROM 试剂信息表"); !rs.atEnd(); rs.moveNext())
        barcodes.insert(rs.text(1));

    QSqlQuery insert;
    if (!writer_.prepare(insert, QStringLiteral("INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 规格, 单位, 组别, 厂商ID, "
                                                "批准文号, 条形码, 停用, 下限, 上限, 测试, 条码输出, 证书效期) "
                                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        return false;
    }
    const QString provinces[] = {"粤", "京", "沪", "浙", "苏", "鄂", "川", "鲁"};

    // Shuffled ranks make a reagent's popularity independent of the order the reagents are made
    // in.
    std::vector<int> ranks(size_t(spec_.reagents));
    for (int i = 0; i < spec_.reagents; ++i) ranks[size_t(i)] = i;
    for (int i = spec_.reagents - 1; i > 0; --i) std::swap(ranks[size_t(i)], ranks[size_t(random.between(0, i))]);

    supplierReagents_.assign(suppliers_.size(), {});
    reagents_.reserve(size_t(spec_.reagents));
    for (int i = 0; i < spec_.reagents; ++i) {
        const Family& family = families[size_t(familyWeights.pick(random))];
        const Word& subject = random.pick(family.subjects);
        const Kind& kind = random.pick(family.kinds);
        QString name = Text(subject.text) + Text(kind.text);
        QString code = QString::fromLatin1(subject.code) + QString::fromLatin1(kind.code);
        if (kind.method && !family.methods.empty()) {
            const Word& method = random.pick(family.methods);
            name += "(" + Text(method.text) + ")";
            code += QString::fromLatin1(method.code);
        }
        const PackSpec& pack = random.pick(kind.packs ? *kind.packs : *family.packs);
        const int group = kind.group >= 0 ? kind.group : family.group;

        Reagent r;
        const bool stoppedReagent = random.chance(0.04);
        if (stoppedReagent) r.stopDay = int(random.between(days_ / 3, days_ - 1));
        // A stopped reagent comes from a stopped maker half the time when one exists; every other
        // reagent comes from an active maker.
        r.manufacturer = stoppedReagent && !stoppedMakerWeights.empty() && random.chance(0.5)
                             ? stoppedMakerWeights.pick(random)
                             : makerWeights.pick(random);
        // The first supplier is an active one whenever any exists. Deliveries by reagent and
        // purchase lines fall back on this supplier.
        r.suppliers.push_back(activeSupplierShare.empty() ? supplierShare.pick(random)
                                                          : activeSupplierShare.pick(random));
        // About a third of reagents get a second supplier, drawn from all suppliers including
        // stopped ones; a draw equal to the first adds nothing.
        if (suppliers_.size() > 1 && random.chance(0.35)) {
            const int second = supplierShare.pick(random);
            if (second != r.suppliers[0]) r.suppliers.push_back(second);
        }
        std::vector<int> placeChoices;
        for (int p = 0; p < int(std::size(kPlaces)); ++p)
            if (kPlaces[p].climate == family.climate) placeChoices.push_back(p % int(places_.size()));
        r.place = placeChoices.empty() ? random.index(places_.size()) : random.pick(placeChoices);
        // Litre goods move in tenths, drums in halves and everything else in whole units.
        r.stepTenths = pack.unit == Litre ? 1 : pack.unit == Drum ? 5 : 10;
        // Busy reagents are ordered in bigger lots.
        const double busy = std::pow(double(spec_.reagents / 2 + 1) / double(ranks[size_t(i)] + 1), 0.6);
        const double lot = std::clamp(std::sqrt(busy), 1.0, 6.0);
        // An order unit of 4 with lot 3.25 at 10 tenths gives 13 steps. A drum at 5 tenths with
        // lot 1 gives 4 × 10 / 5 = 8 steps of half a unit.
        r.orderSteps = std::max<qint64>(1, std::llround(random.pick(family.orderUnits) * lot * 10.0 / r.stepTenths));
        r.basePriceCents = std::llround(random.logUniform(family.minPrice, family.maxPrice) * 100.0);
        r.shelfMonths = random.pick(family.shelfMonths);
        r.group = group;
        r.tests = pack.tests;

        Merchant& maker = makers_[size_t(r.manufacturer)];
        QString barcode;
        do {
            // "69", the maker's five-digit prefix, a five-digit item number and the check digit
            // make thirteen digits. The loop retries until the barcode is new to the table and to
            // this run.
            const QString body = "69" + Padded(maker.barcodePrefix, 5) + Padded(maker.nextItem++ % 100000, 5);
            barcode = body + QString::number(Ean13CheckDigit(body));
        } while (barcodes.contains(barcode));
        barcodes.insert(barcode);

        const QString approval =
            random.chance(0.6) ? "国械注准" + QString::number(random.between(2014, 2024)) + "340" + Digits(random, 4)
                               : provinces[random.index(std::size(provinces))] + "械注准" +
                                     QString::number(random.between(2014, 2024)) + "240" + Digits(random, 4);
        // Goods are reordered when the stock falls below the lower limit, or half an order without one.
        static const double kReorder[] = {0.5, 0.75, 1.0, 1.5};
        double lower = 0, upper = 0;
        // Eight in ten reagents get explicit limits. With 13 order steps and factor 0.75 the
        // reorder level is 10 steps, the lower limit 10 units and the upper limit 10 + 13 × 2 or 3
        // orders. The rest keep half an order as reorder level and store both limits as 0.
        r.reorderSteps = std::max<qint64>(1, r.orderSteps / 2);
        if (random.chance(0.8)) {
            r.reorderSteps = std::max<qint64>(1, std::llround(double(r.orderSteps) * kReorder[random.index(4)]));
            lower = double(r.reorderSteps * r.stepTenths) / 10.0;
            upper = double((r.reorderSteps + r.orderSteps * random.between(2, 3)) * r.stepTenths) / 10.0;
        }
        const QVariant certificate =
            random.chance(0.7) ? QVariant(IsoDay(spec_.lastDate.addDays(random.between(-120, 1500)))) : QVariant();
        // Units and groups are looked up modulo the list sizes, because those lists may be shorter
        // than the enums. A stopped reagent writes "0" in 停用, every other one "1".
        const QVariantList values = {name,
                                     code,
                                     Text(pack.text),
                                     units_[pack.unit % units_.size()],
                                     groups_[group % groups_.size()],
                                     QString::number(maker.id),
                                     approval,
                                     barcode,
                                     stoppedReagent ? QStringLiteral("0") : QStringLiteral("1"),
                                     lower,
                                     upper,
                                     pack.tests,
                                     QStringLiteral("1"),
                                     certificate};
        if (!writer_.run(insert, values)) return false;
        r.id = insert.lastInsertId().toLongLong();
        // Records the reagent under each of its suppliers; stockInDocument and purchase orders
        // draw deliveries from these lists.
        for (int s : r.suppliers) supplierReagents_[size_t(s)].push_back(i);
        reagents_.push_back(std::move(r));
    }

    for (int i = 0; i < spec_.reagents; ++i) {
        // Popularity falls with rank as (rank + 1)^-0.6: rank 0 gives 1.0 and rank 99 about 0.063.
        reagents_[size_t(i)].popularity = Popularity(ranks[size_t(i)]);
        reagentPopularity_.add(reagents_[size_t(i)].popularity);
    }
    // Suppliers deliver as often as the reagents they offer are used.
    for (const std::vector<int>& offer : supplierReagents_) {
        double total = 0;
        for (int r : offer) total += reagents_[size_t(r)].popularity;
        supplierWeights_.add(total);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Movements

enum MoveKind { StockIn = 0, StockOut = 1, WriteOff = 2 };
// Target shares of movement lines for stock-in, stock-out and write-off; they add up to 1.
const double kShares[3] = {0.40, 0.55, 0.05};
const char* const kSlipPrefixes[3] = {"[入]", "[出]", "[报]"};
const char* const kLogCategories[3] = {"试剂入库", "试剂出库", "试剂报损"};
// Caps the open batches of a reagent only in the second pass of stockInDocument; the first pass
// and the fallbacks can exceed it.
constexpr int kMaxOpenBatches = 3;
// The mean filling of the stores (stock against reorder level plus one order) that the
// size of the requests steers towards.
constexpr double kTargetFill = 0.40;
// Expired goods are found at the next stock check: days after expiry before the write-off.
constexpr int kWriteOffDelay = 45;

// Prefix, the dash-free date and a per-day, per-kind counter of at least three digits: the third
// stock-out slip of a day ends in -003.
QString Generator::slipNumber(int day, int kind) {
    return Text(kSlipPrefixes[kind]) + dayDigits_[size_t(day)] + "-" + Padded(++slipCounters_[kind], 3);
}

bool Generator::logDocument(int day, int kind, const QString& slip) {
    // The clock advances 1 to 15 minutes per document, even with the log off, and stops at
    // 23:59:59.
    clockSeconds_ = std::min(clockSeconds_ + int(moveRandom_.between(60, 900)), 86399);
    if (!spec_.usageLog) return true;
    const int s = clockSeconds_;
    const QString time =
        dayTexts_[size_t(day)] + " " + Padded(s / 3600, 2) + ":" + Padded(s / 60 % 60, 2) + ":" + Padded(s % 60, 2);
    return writer_.run(insertLog_, {Text(kComputers[moveRandom_.index(std::size(kComputers))]),
                                    QStringLiteral("管理员"), time, Text(kLogCategories[kind]), slip});
}

// Stock measured against reorder level plus one order, capped at 2. Stock 10 with reorder level 10
// and order 13 gives 10 / 23 ≈ 0.43.
double Generator::fill(int reagent) const {
    const Reagent& r = reagents_[size_t(reagent)];
    return std::min(2.0, double(r.stockSteps) / double(r.reorderSteps + r.orderSteps));
}

// Subtracts the old fill and adds the new one, which keeps fillSum_ equal to the sum over all
// reagents.
void Generator::changeStock(int reagent, qint64 steps) {
    fillSum_ -= fill(reagent);
    reagents_[size_t(reagent)].stockSteps += steps;
    fillSum_ += fill(reagent);
}

// The batch must be in its reagent's open list. Removing the last open batch swap-removes the
// reagent from stocked_ and fixes the moved reagent's position.
void Generator::closeBatch(int batch) {
    const int reagent = batches_[size_t(batch)].reagent;
    std::vector<int>& open = reagents_[size_t(reagent)].open;
    open.erase(std::find(open.begin(), open.end(), batch));
    if (open.empty()) {  // off the list of stocked reagents
        const int pos = stockedPos_[size_t(reagent)];
        const int last = stocked_.back();
        stocked_[size_t(pos)] = last;
        stockedPos_[size_t(last)] = pos;
        stocked_.pop_back();
        stockedPos_[size_t(reagent)] = -1;
    }
}

// Only batches still valid on that day count; expired batches stay in stockSteps until they are
// written off.
qint64 Generator::usableSteps(int reagent, int day) const {
    qint64 steps = 0;
    for (int b : reagents_[size_t(reagent)].open)
        if (batches_[size_t(b)].expiryDay >= firstJd_ + day) steps += batches_[size_t(b)].remaining;
    return steps;
}

bool Generator::stockInDocument(int day, int maxLines, int& lines) {
    Random& random = moveRandom_;
    static const int kLineCounts[] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12, 14, 16};
    // Line counts between 1 and 16, mostly small, and never more than the room left for the day.
    const int wanted = std::min(maxLines, kLineCounts[random.index(std::size(kLineCounts))]);

    // One supplier's delivery: reagents it offers whose usable stock has fallen below the
    // reorder level, busy ones first; when no supplier has one, reagents not yet overstocked.
    int supplier = -1;
    std::vector<int> chosen, candidates;
    std::vector<double> weights;
    // Up to 8 supplier draws per pass. Pass 0 wants reagents below their reorder level, pass 1
    // reagents with fewer than three open batches; the loops stop at the first draw that yields
    // any reagent.
    for (int pass = 0; pass < 2 && chosen.empty(); ++pass) {
        for (int attempt = 0; attempt < 8 && chosen.empty(); ++attempt) {
            supplier = supplierWeights_.pick(random);
            if (suppliers_[size_t(supplier)].stopDay <= day) continue;
            candidates.clear();
            weights.clear();
            for (int r : supplierReagents_[size_t(supplier)]) {
                const Reagent& reagent = reagents_[size_t(r)];
                if (reagent.stopDay <= day) continue;
                if (pass == 0 ? usableSteps(r, day) >= reagent.reorderSteps
                              : int(reagent.open.size()) >= kMaxOpenBatches) {
                    continue;
                }
                candidates.push_back(r);
                weights.push_back(reagent.popularity);
            }
            DrawWithoutReplacement(random, candidates, weights, wanted, chosen);
        }
    }
    // Fallback: the first reagent still in use from an active supplier, one line only.
    for (int attempt = 0; attempt < 20 && chosen.empty(); ++attempt) {
        supplier = supplierWeights_.pick(random);
        if (suppliers_[size_t(supplier)].stopDay <= day) continue;
        for (int r : supplierReagents_[size_t(supplier)]) {
            if (reagents_[size_t(r)].stopDay > day) {
                chosen.push_back(r);
                break;
            }
        }
    }
    if (chosen.empty()) {  // everything offered is stopped: book a busy reagent anyway
        const int r = reagentPopularity_.pick(random);
        // The reagent's first supplier is used whatever its stop day.
        supplier = reagents_[size_t(r)].suppliers[0];
        chosen.push_back(r);
    }

    Merchant& s = suppliers_[size_t(supplier)];
    // Invoices of one supplier rise by 1 to 40 per delivery.
    s.nextInvoice += random.between(1, 40);
    const QString invoice = "NO:" + QString::number(s.nextInvoice);
    const QString slip = slipNumber(day, StockIn);
    const QDate date = firstDate_.addDays(day);
    const double yearsIn = double(day) / 365.25;
    for (int r : chosen) {
        Reagent& reagent = reagents_[size_t(r)];
        const Merchant& maker = makers_[size_t(reagent.manufacturer)];
        Batch batch;
        batch.reagent = r;
        // A delivered batch holds 60 to 140 % of the reagent's order size, at least one step.
        batch.remaining = std::max<qint64>(1, std::llround(double(reagent.orderSteps) * random.uniform(0.6, 1.4)));
        const QDate made = date.addDays(-random.between(7, 120));
        // Expiry is the shelf life counted from a production date 7 to 120 days back, less a day.
        // When that leaves 30 days or fewer after delivery, the shelf life is counted from the
        // delivery day.
        QDate expiry = made.addMonths(reagent.shelfMonths).addDays(-1);
        if (expiry <= date.addDays(30)) expiry = date.addMonths(reagent.shelfMonths);
        batch.expiryDay = int(expiry.toJulianDay());
        batch.expiryText = IsoDay(expiry);
        const QString ymd = IsoDay(made).remove('-');
        // Style 0 is yyyyMMdd, style 1 yyMMdd with two digits, style 2 a letter from the maker's
        // index with yyMM and three digits, and the rest yyyyMM with three digits.
        switch (maker.batchStyle) {
            case 0:
                batch.number = ymd;
                break;
            case 1:
                batch.number = ymd.mid(2) + Padded(random.between(1, 9), 2);
                break;
            case 2:
                batch.number =
                    QChar('A' + reagent.manufacturer % 26) + ymd.mid(2, 4) + Padded(random.between(1, 999), 3);
                break;
            default:
                batch.number = ymd.left(6) + Padded(random.between(1, 999), 3);
                break;
        }
        // Prices rise linearly by 2.5 % a year from the first day, and 15 % of batches vary by up
        // to 5 % either way.
        double price = double(reagent.basePriceCents) * (1.0 + 0.025 * yearsIn);
        if (random.chance(0.15)) price *= random.uniform(0.95, 1.05);
        batch.priceCents = std::max<qint64>(1, std::llround(price));
        batch.supplier = supplier;
        // One batch in ten is stored at a random place instead of the reagent's usual one.
        batch.place = random.chance(0.9) ? reagent.place : random.index(places_.size());

        // Values follow the columns of insertIn_: kind, slip, invoice, date, reagent, batch
        // number, expiry, quantity, price, supplier, operator 1, place and maker.
        if (!writer_.run(insertIn_, {kind1_, slip, invoice, dayTexts_[size_t(day)], reagent.id, batch.number,
                                     batch.expiryText, quantity(r, batch.remaining), double(batch.priceCents) / 100.0,
                                     s.id, 1, places_[batch.place], maker.id})) {
            return false;
        }
        // This row id later goes into 入库ID on every out line of the batch and on its stock row.
        batch.id = insertIn_.lastInsertId().toLongLong();
        const int index = int(batches_.size());
        changeStock(r, batch.remaining);
        // The batch's index is the vector size before push_back, so heap and open lists refer to
        // the right entry.
        expiries_.emplace(batch.expiryDay, index);
        batches_.push_back(std::move(batch));
        // A reagent's first open batch puts it on the stocked list.
        if (reagent.open.empty()) {
            stockedPos_[size_t(r)] = int(stocked_.size());
            stocked_.push_back(r);
        }
        reagent.open.push_back(index);
        ++lines;
    }
    return logDocument(day, StockIn, slip);
}

bool Generator::outLine(int day, const QString& slip, const QString& department, const QString& person, int batch,
                        qint64 steps, const QString& reason, bool writeOff) {
    // steps must not exceed what the batch holds; every caller takes at most its remaining amount.
    Batch& b = batches_[size_t(batch)];
    const Reagent& reagent = reagents_[size_t(b.reagent)];
    const QVariant date = dayTexts_[size_t(day)];
    const QVariant amount = quantity(b.reagent, steps);
    const QVariant price = double(b.priceCents) / 100.0;
    const QVariant supplier = suppliers_[size_t(b.supplier)].id;
    const QVariant maker = makers_[size_t(reagent.manufacturer)].id;
    const bool ok =
        writeOff
            ? writer_.run(insertWriteOff_, {kind3_, slip, date, reagent.id, b.number, b.expiryText, amount, price,
                                            department, person, supplier, 1, places_[b.place], maker, reason, b.id})
            : writer_.run(insertOut_, {kind2_, slip, date, reagent.id, b.number, b.expiryText, amount, price,
                                       department, person, supplier, 1, places_[b.place], maker, b.id});
    if (!ok) return false;
    b.remaining -= steps;
    changeStock(b.reagent, -steps);
    // Only a batch run down to zero closes; a partial take keeps it open.
    if (b.remaining <= 0) closeBatch(batch);
    return true;
}

bool Generator::stockOutDocument(int day, int maxLines, int& lines) {
    Random& random = moveRandom_;
    static const int kReagentCounts[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 6, 8};
    const int wanted = kReagentCounts[random.index(std::size(kReagentCounts))];
    // The filling of the stores steers the size of requests, so they neither run dry nor pile up.
    const double level = fillSum_ / double(reagents_.size()) / kTargetFill;
    const double scale = std::clamp(level * level, 0.15, 6.0);
    const int today = firstJd_ + day;

    QString slip;
    const QString department = departments_[departmentWeights_.pick(random)];
    const QString person = persons_[random.index(persons_.size())];
    std::vector<int> used;
    // A reagent fits when it has usable stock and is not yet on this slip.
    const auto fits = [&](int r) {
        return usableSteps(r, day) > 0 && std::find(used.begin(), used.end(), r) == used.end();
    };
    for (int k = 0; k < wanted && lines < maxLines; ++k) {
        int reagent = -1;
        // Six tries by popularity, then six uniform tries among stocked reagents; if all fail, the
        // slip ends early.
        for (int tries = 0; tries < 6 && reagent < 0; ++tries) {
            const int r = reagentPopularity_.pick(random);
            if (fits(r)) reagent = r;
        }
        for (int tries = 0; tries < 6 && reagent < 0 && !stocked_.empty(); ++tries) {
            const int r = stocked_[size_t(random.index(stocked_.size()))];
            if (fits(r)) reagent = r;
        }
        if (reagent < 0) break;
        used.push_back(reagent);
        // A request of 25 to 100 % of the order size, times the fill scale, at least one step.
        qint64 request = std::max<qint64>(
            1, std::llround(double(reagents_[size_t(reagent)].orderSteps) * random.uniform(0.25, 1.0) * scale));
        // Oldest batches first; expired ones are left for the write-off.
        const std::vector<int> open = reagents_[size_t(reagent)].open;
        for (int b : open) {
            if (request == 0 || lines >= maxLines) break;
            // Skipping expired batches can leave part of a request unmet.
            if (batches_[size_t(b)].expiryDay < today) continue;
            // The slip number is made only at the first line, so a document with no lines uses
            // neither a number nor a log entry.
            if (slip.isEmpty()) slip = slipNumber(day, StockOut);
            const qint64 take = std::min(request, batches_[size_t(b)].remaining);
            if (!outLine(day, slip, department, person, b, take, {}, false)) return false;
            request -= take;
            ++lines;
        }
    }
    return slip.isEmpty() || logDocument(day, StockOut, slip);
}

bool Generator::writeOffDocument(int day, int maxLines, int& lines) {
    Random& random = moveRandom_;
    const int wanted = std::min(maxLines, random.chance(0.8) ? 1 : 2);
    const int today = firstJd_ + day;
    QString slip;
    const QString department = departments_[departmentWeights_.pick(random)];
    const QString person = persons_[random.index(persons_.size())];
    for (int k = 0; k < wanted; ++k) {
        while (!expiries_.empty() && batches_[size_t(expiries_.top().second)].remaining <= 0) expiries_.pop();
        int batch = -1;
        qint64 steps = 0;
        QString reason;
        // Three times in four, a batch that expired more than 45 days ago is written off in full,
        // which closes it. Otherwise a random open batch of a stocked reagent loses up to a
        // quarter of an order.
        if (!expiries_.empty() && expiries_.top().first < today - kWriteOffDelay && random.chance(0.75)) {
            // An expired batch goes out whole, some weeks after it expired.
            batch = expiries_.top().second;
            expiries_.pop();
            steps = batches_[size_t(batch)].remaining;
            reason = Text(kWriteOffReasons[0]);
        } else if (!stocked_.empty()) {
            const Reagent& r = reagents_[size_t(stocked_[size_t(random.index(stocked_.size()))])];
            batch = r.open[size_t(random.index(r.open.size()))];
            const qint64 most = std::min(batches_[size_t(batch)].remaining, std::max<qint64>(1, r.orderSteps / 4));
            steps = random.between(1, most);
            const double u = random.unit();
            // Damage reasons: broken half the time, spoiled 30 % and other 20 %.
            reason = Text(kWriteOffReasons[u < 0.5 ? 1 : u < 0.8 ? 2 : 3]);
        }
        // With nothing to write off the document stays empty, and makeMovements books a stock-in
        // instead.
        if (batch < 0) break;
        if (slip.isEmpty()) slip = slipNumber(day, WriteOff);
        if (!outLine(day, slip, department, person, batch, steps, reason, true)) return false;
        ++lines;
    }
    return slip.isEmpty() || logDocument(day, WriteOff, slip);
}

bool Generator::makeMovements() {
    Random& random = moveRandom_;
    // One statement per kind of line; the columns a kind leaves empty stay NULL.
    const QString head = QStringLiteral("INSERT INTO 试剂变动 (变动标志, 单号, ");
    const QString shared = QStringLiteral("登记日期, 试剂ID, 批号, 有效期, 数量, 单价, ");
    if (!writer_.prepare(insertIn_, head + "发票号, " + shared + "供应商ID, 操作者ID, 存放地点, 厂家ID) " +
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)") ||
        !writer_.prepare(insertOut_, head + shared +
                                         "认领部门, 认领人, 供应商ID, 操作者ID, 存放地点, 厂家ID, 入库ID) " +
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)") ||
        !writer_.prepare(insertWriteOff_,
                         head + shared + "认领部门, 认领人, 供应商ID, 操作者ID, 存放地点, 厂家ID, 报损原因, 入库ID) " +
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) {
        return false;
    }
    if (spec_.usageLog &&
        !writer_.prepare(insertLog_,
                         QStringLiteral("INSERT INTO 用户操作信息 (计算机名, 用户名, 操作时间, 操作类别, 操作事项) "
                                        "VALUES (?, ?, ?, ?, ?)"))) {
        return false;
    }

    // Lines per day: busy weekdays, quiet weekends, a slowly growing workload.
    std::vector<double> weights(static_cast<size_t>(days_));
    double total = 0;
    for (int d = 0; d < days_; ++d) {
        const QDate date = firstDate_.addDays(d);
        // Weekdays weigh 1, Saturdays 0.35 and Sundays 0.15, with a trend from 0.7 to 1.3 across
        // the range and 25 % noise each way.
        const double base = date.dayOfWeek() <= 5 ? 1.0 : date.dayOfWeek() == 6 ? 0.35 : 0.15;
        weights[size_t(d)] = base * (0.7 + 0.6 * d / days_) * random.uniform(0.75, 1.25);
        total += weights[size_t(d)];
        dayTexts_.push_back(IsoDay(date));
        dayDigits_.push_back(QString(dayTexts_.back()).remove('-'));
    }
    // No reagent is stocked yet, so every position starts at -1.
    stockedPos_.assign(reagents_.size(), -1);
    // Roughly 40 % of lines are stock-ins and each makes a batch, so this reserves about the final
    // number of batches.
    batches_.reserve(size_t(double(spec_.movements) * kShares[StockIn]) + 64);

    qint64 done = 0;
    qint64 counts[3] = {0, 0, 0};
    double cumulative = 0;
    for (int d = 0; d < days_; ++d) {
        cumulative += weights[size_t(d)];
        // The day's boundary is the movement total times the share of weight reached so far: with
        // 1000 movements and 0.5 % of the weight behind, it is 5. The last day takes the exact
        // total.
        const qint64 boundary =
            d == days_ - 1 ? spec_.movements
                           : std::min<qint64>(spec_.movements, qint64(double(spec_.movements) * (cumulative / total)));
        std::fill(std::begin(slipCounters_), std::end(slipCounters_), 0);
        // Each day's clock starts between 8:00 and 8:30.
        clockSeconds_ = 8 * 3600 + int(random.between(0, 1800));
        while (done < boundary) {
            // Each kind is drawn the more, the further it lags behind its share.
            double weight[3], sum = 0;
            for (int k = 0; k < 3; ++k) {
                // Lag is how far a kind trails its share. With 100 lines done and 50 stock-outs,
                // stock-outs lag by 5 and weigh 0.55 × e^0.2. The clamp keeps exp bounded.
                const double lag = kShares[k] * double(done) - double(counts[k]);
                weight[k] = kShares[k] * std::exp(std::clamp(lag / 25.0, -8.0, 8.0));
                sum += weight[k];
            }
            const double u = random.unit() * sum;
            int kind = u < weight[0] ? StockIn : u < weight[0] + weight[1] ? StockOut : WriteOff;
            // With no stock at all only a stock-in can add lines.
            if (stocked_.empty()) kind = StockIn;
            // Lines are capped by what the day still needs, so done never passes the boundary, and
            // by 1000 per document.
            const int room = int(std::min<qint64>(boundary - done, 1000));
            int lines = 0;
            bool ok = kind == StockIn    ? stockInDocument(d, room, lines)
                      : kind == StockOut ? stockOutDocument(d, room, lines)
                                         : writeOffDocument(d, room, lines);
            // A stock-in always adds at least one line, so the day's loop keeps making progress.
            if (ok && lines == 0) {  // nothing could be taken out: book goods in instead
                kind = StockIn;
                ok = stockInDocument(d, room, lines);
            }
            if (!ok) return false;
            done += lines;
            // Lines are counted under the kind actually booked, fallback included.
            counts[kind] += lines;
        }
    }
    return true;
}

bool Generator::makeStock() {
    QSqlQuery insert;
    if (!writer_.prepare(insert,
                         QStringLiteral("INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, "
                                        "供应商ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"))) {
        return false;
    }
    // One stock row per batch with anything left, expired batches included.
    for (const Batch& b : batches_) {
        if (b.remaining <= 0) continue;
        const QVariantList values = {b.id,
                                     reagents_[size_t(b.reagent)].id,
                                     b.number,
                                     b.expiryText,
                                     quantity(b.reagent, b.remaining),
                                     double(b.priceCents) / 100.0,
                                     places_[b.place],
                                     suppliers_[size_t(b.supplier)].id};
        if (!writer_.run(insert, values)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Purchase modules and orders

const char* const kHeadcountModules[] = {"机关体检", "入职体检", "学生体检"};
const char* const kCustomModules[] = {"生化室日常", "免疫室日常", "急诊检验"};
// Operator name written on modules, orders and approvals.
const char* const kOrderUser = "管理员";
// Order kinds "1" .. "5": supplier, group, custom module, head-count module, regrouped.
const double kOrderKindShares[5] = {0.60, 0.15, 0.10, 0.08, 0.07};
// Orders older than this many days are approved and, when made per supplier, taken into stock.
constexpr int kSettledDays = 30;

// Same hh:mm:ss layout as the usage-log times.
QString Generator::clockText(int day, int seconds) const {
    return dayTexts_[size_t(day)] + " " + Padded(seconds / 3600, 2) + ":" + Padded(seconds / 60 % 60, 2) + ":" +
           Padded(seconds % 60, 2);
}

// Leaves out reagents stopped by that day and draws the rest by popularity from the purchasing
// stream.
std::vector<int> Generator::pickReagents(const std::vector<int>& pool, int wanted, int day) {
    std::vector<int> candidates, chosen;
    std::vector<double> weights;
    for (int r : pool) {
        if (reagents_[size_t(r)].stopDay <= day) continue;
        candidates.push_back(r);
        weights.push_back(reagents_[size_t(r)].popularity);
    }
    DrawWithoutReplacement(orderRandom_, candidates, weights, wanted, chosen);
    return chosen;
}

bool Generator::makeModules() {
    Random& random = orderRandom_;
    // Reagents are grouped modulo the group count, the same way makeReagents writes their group
    // text.
    groupReagents_.assign(size_t(groups_.size()), {});
    std::vector<int> tested;
    for (int r = 0; r < int(reagents_.size()); ++r) {
        groupReagents_[size_t(reagents_[size_t(r)].group % groups_.size())].push_back(r);
        if (reagents_[size_t(r)].tests > 0) tested.push_back(r);
    }
    QSqlQuery insertModule, insertLink;
    if (!writer_.prepare(insertModule,
                         QStringLiteral("INSERT INTO 模块名称 (名称, 模块类型, 生成人员) VALUES (?, ?, ?)")) ||
        !writer_.prepare(insertLink, QStringLiteral("INSERT INTO 关联 (试剂ID, 测试, 模块ID) VALUES (?, ?, ?)"))) {
        return false;
    }
    // Head-count modules draw from reagents with tests per unit; custom modules draw from the
    // group of a reagent picked by popularity. Each takes 6 to 14 reagents still in use on the
    // last day.
    const auto add = [&](const char* name, bool headcount) {
        Module m;
        m.name = Text(name);
        m.headcount = headcount;
        const std::vector<int>& pool =
            headcount ? tested : groupReagents_[size_t(reagents_[size_t(reagentPopularity_.pick(random))].group)];
        m.reagents = pickReagents(pool, int(random.between(6, 14)), days_ - 1);
        // A module that found no reagents is not written at all.
        if (m.reagents.empty()) return true;
        const QString kind = headcount ? QStringLiteral("按体检") : QStringLiteral("自定义");
        if (!writer_.run(insertModule, {m.name, kind, Text(kOrderUser)})) return false;
        m.id = insertModule.lastInsertId().toLongLong();
        for (int r : m.reagents) {
            // Head-count links need one or two tests per person, custom links one.
            const int testsPerPerson = headcount ? int(random.between(1, 2)) : 1;
            if (!writer_.run(insertLink, {reagents_[size_t(r)].id, testsPerPerson, m.id})) return false;
        }
        modules_.push_back(std::move(m));
        return true;
    };
    for (const char* name : kHeadcountModules)
        if (!add(name, true)) return false;
    for (const char* name : kCustomModules)
        if (!add(name, false)) return false;
    return true;
}

bool Generator::makeOrders() {
    if (spec_.ordersPerMonth <= 0) return true;
    Random& random = orderRandom_;
    if (!writer_.prepare(
            insertOrderLine_,
            QStringLiteral("INSERT INTO 订单明细 (下单时间, 供应商ID, 下单人员, 试剂ID, 库存量, 拟采购量, "
                           "单价, 转入库, 序号, 发票号, 批号, 有效期, 订单号, 审核, 审核人, 审核时间, "
                           "到货数量, 订单类型) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        return false;
    }
    // Sequence numbers continue after the highest 序号 already in the table.
    qint64 sequence = db_.scalar(QStringLiteral("SELECT max(序号) FROM 订单明细"), {}, 0).toLongLong();
    Weighted kinds;
    for (double share : kOrderKindShares) kinds.add(share);
    // Months run from the first of the start month; first and last clip each month to the
    // generated range.
    const QDate firstMonth(firstDate_.year(), firstDate_.month(), 1);
    for (QDate month = firstMonth; month <= spec_.lastDate; month = month.addMonths(1)) {
        const int first = std::max(0, int(firstDate_.daysTo(month)));
        const int last = std::min(days_ - 1, int(firstDate_.daysTo(month.addMonths(1))) - 1);
        // Between two below and two above the monthly figure, at least one: 6 per month gives 4 to
        // 8.
        const int count = int(random.between(std::max(1, spec_.ordersPerMonth - 2), spec_.ordersPerMonth + 2));
        std::vector<PlannedOrder> orders(static_cast<size_t>(count));
        for (PlannedOrder& order : orders) {
            order.day = int(random.between(first, last));
            order.seconds = int(random.between(8 * 3600, 18 * 3600));
            order.kind = kinds.pick(random) + 1;
        }
        // Sorted by time, so sequence numbers rise with order time.
        std::sort(orders.begin(), orders.end(), [](const PlannedOrder& a, const PlannedOrder& b) {
            return std::pair(a.day, a.seconds) < std::pair(b.day, b.seconds);
        });
        for (const PlannedOrder& order : orders)
            if (!orderDocument(order, sequence)) return false;
    }
    return true;
}

// The order's source name and its reagents; `supplier` is the supplier index of a
// supplier's order and -1 where each line takes its reagent's usual supplier.
QString Generator::orderSource(const PlannedOrder& order, std::vector<int>& lines, int& supplier) {
    Random& random = orderRandom_;
    supplier = -1;
    std::vector<const Module*> modules;
    for (const Module& m : modules_)
        if (m.headcount == (order.kind == 4)) modules.push_back(&m);
    switch (order.kind) {
        case 2: {
            const int group = reagents_[size_t(reagentPopularity_.pick(random))].group;
            // A group order returns even with no lines drawn; orderDocument then writes nothing.
            lines = pickReagents(groupReagents_[size_t(group)], int(random.between(3, 15)), order.day);
            return groups_[group];
        }
        case 3:
        case 4:
            if (!modules.empty()) {
                const Module& m = *modules[size_t(random.index(qsizetype(modules.size())))];
                // A module order takes every reagent of the module that is still in use on the
                // order day.
                lines = pickReagents(m.reagents, int(m.reagents.size()), order.day);
                return m.name;
            }
            break;
        case 5: {
            std::vector<int> pool;
            // Forty popularity draws, deduplicated, make the pool for a regrouped order of 2 to 8
            // lines.
            for (int k = 0; k < 40; ++k) pool.push_back(reagentPopularity_.pick(random));
            std::sort(pool.begin(), pool.end());
            pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
            lines = pickReagents(pool, int(random.between(2, 8)), order.day);
            return QStringLiteral("重组");
        }
        default:
            break;
    }
    // Kind 1, and kinds 3 and 4 without modules, become a supplier order: up to ten supplier
    // draws, skipping stopped ones.
    for (int attempt = 0; attempt < 10 && lines.empty(); ++attempt) {
        const int s = supplierWeights_.pick(random);
        if (suppliers_[size_t(s)].stopDay <= order.day) continue;
        lines = pickReagents(supplierReagents_[size_t(s)], int(random.between(2, 12)), order.day);
        supplier = s;
    }
    return supplier < 0 ? QString() : suppliers_[size_t(supplier)].name;
}

bool Generator::orderDocument(const PlannedOrder& order, qint64& sequence) {
    Random& random = orderRandom_;
    std::vector<int> lines;
    int supplier = -1;
    const QString source = orderSource(order, lines, supplier);
    if (lines.empty()) return true;
    // Any order that ended with a supplier is booked as kind 1, whatever kind was planned.
    const int kind = supplier >= 0 ? 1 : order.kind;
    const QString time = clockText(order.day, order.seconds);
    const QString number = "[" + source + "]" + time;
    // Age counts days before the last day; it decides approval, stock-in and arrival.
    const int age = days_ - 1 - order.day;

    // Orders older than two weeks are approved 96 % of the time, newer ones 40 %.
    const bool approved = random.chance(age > 14 ? 0.96 : 0.4);
    QVariant approver, approvalTime;
    if (approved) {
        const int delay = int(random.between(0, std::min(3, age)));
        // Approval comes 0 to 3 days later, never past the last day. On the same day it is half an
        // hour after the order, capped at 23:59:59.
        const int seconds =
            delay == 0 ? std::min(order.seconds + 1800, 86399) : int(random.between(8 * 3600, 18 * 3600));
        approver = Text(kOrderUser);
        approvalTime = clockText(order.day + delay, seconds);
    }
    // Supplier orders are delivered and taken into stock some days after approval; now
    // and then a line is still outstanding.
    const bool stocked = kind == 1 && approved && (age > kSettledDays || (age > 7 && random.chance(0.5)));
    // In one stocked order in twenty with several lines, the last line stays outstanding.
    const bool partly = stocked && lines.size() > 1 && random.chance(0.05);
    // Delivery comes 2 to 20 days after the order, bounded by the order's age and clipped to the
    // last day.
    const int arrivalDay = order.day + int(random.between(2, std::clamp(age, 2, 20)));
    const QDate arrival = firstDate_.addDays(std::min(arrivalDay, days_ - 1));
    const QString invoice = QString::number(random.between(10000000, 99999999));
    const double yearsIn = double(order.day) / 365.25;

    for (size_t i = 0; i < lines.size(); ++i) {
        const Reagent& r = reagents_[size_t(lines[i])];
        const double step = double(r.stepTenths) / 10.0;
        // Planned amount in units, from 50 to 150 % of an order, rounded and at least 1. Stock on
        // hand is 0 to 120 % of the reorder level, rounded to whole units.
        const qint64 planned =
            std::max<qint64>(1, std::llround(double(r.orderSteps) * step * random.uniform(0.5, 1.5)));
        const double stock = double(std::llround(double(r.reorderSteps) * step * random.uniform(0.0, 1.2)));
        // Same 2.5 % yearly rise as stock-ins, without the random variation.
        const double price = double(std::llround(double(r.basePriceCents) * (1.0 + 0.025 * yearsIn))) / 100.0;
        // A supplier order uses its supplier; other kinds use each reagent's first supplier.
        const qint64 supplierId = suppliers_[size_t(supplier >= 0 ? supplier : r.suppliers[0])].id;
        const bool lineStocked = stocked && !(partly && i + 1 == lines.size());
        QVariant arrived;
        // Regrouped orders leave the arrived amount NULL. Otherwise 6 % of lines arrive short,
        // between 0 and planned - 1, and the rest in full.
        if (kind != 5) arrived = double(random.chance(0.06) ? random.between(0, planned - 1) : planned);
        QVariant lineInvoice, batch, expiry;
        if (lineStocked) {
            lineInvoice = invoice;
            // Stocked lines get the order's invoice, a yyMMdd batch from the arrival day with two
            // digits, and an expiry one shelf life after arrival.
            batch = arrival.toString(QStringLiteral("yyMMdd")) + Padded(random.between(1, 99), 2);
            expiry = IsoDay(arrival.addMonths(r.shelfMonths));
        }
        const QVariantList values = {time,
                                     supplierId,
                                     Text(kOrderUser),
                                     r.id,
                                     stock,
                                     double(planned),
                                     price,
                                     lineStocked ? QStringLiteral("2") : QStringLiteral("1"),
                                     ++sequence,
                                     lineInvoice,
                                     batch,
                                     expiry,
                                     number,
                                     approved ? QStringLiteral("1") : QStringLiteral("0"),
                                     approver,
                                     approvalTime,
                                     arrived,
                                     QString::number(kind)};
        if (!writer_.run(insertOrderLine_, values)) return false;
    }
    return true;
}

}  // namespace

// The generator lives only for this call, so the plan it references outlives it. error is written
// only when the fill fails.
bool FillSampleData(Database& db, const SampleDataSpec& plan, QString* error) {
    Generator generator(db, plan);
    return generator.run(error);
}
