/*
 * Builds a sample print-shop database in SQLite. writeSampleDatabase reads schema.sql and
 * views.sql, creates a ".part" file and lets SampleWriter fill it inside one transaction. It
 * renames the file to the wanted path only after the commit. SampleWriter writes in a fixed order:
 * settings, staff, users, customers, work orders. Customers need the staff_ list for their
 * salespeople, and orders need both staff_ and customers_. Every random choice is drawn from the
 * one SampleRandom seeded with options.seed, so adding, removing or reordering a draw changes all
 * the data after it.
 */
#include "sample_database.h"

#include "civil_date.h"
#include "print_shop_catalogue.h"
#include "sample_random.h"
#include "sqlite_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace kelvora::sample {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode and returns the bytes unchanged. A file that cannot be opened throws, so a
// missing schema stops the run before any output file is touched.
std::string readWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Zero-pads to at least the given width but never cuts: padded(7, 4) is "0007" and padded(12345,
// 4) is "12345".
std::string padded(long value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*ld", width, value);
    return text;
}

// Rounds half away from zero at the given number of decimals. For example, roundTo(3.14159, 2)
// scales to 314.159, rounds to 314 and returns 3.14.
double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Give each value an explicit Cell kind, so a row's text and number columns are visible at the
// call site.
Cell text(const std::string& value) { return value; }
Cell real(double value) { return value; }

// type is an index into kProductTypes, and code is unique within one customer.
struct Product {
    std::size_t type = 0;
    std::string code;
    std::string name;
};

// Customers are kept after they are written, so that writeOrders can weight them, reuse their
// products and pick their salespeople.
struct Customer {
    std::string id;
    std::string shortName;
    std::string empno;       // current salesperson; "" for a house customer
    bool empnoNull = false;  // salesperson code left null
    std::string formerEmpno; // salesperson before the current one left
    bool disabled = false;
    double weight = 1;
    std::vector<Product> products;
};

// leftDay is a day number as given by dayNumber; it is compared against order days in
// salespeopleOn.
struct Staff {
    std::string id;
    bool salesperson = false;
    long leftDay = 0;  // 0: still employed
};

// Holds references to the options and the open database, and both must outlive it. It is meant for
// a single write() call, because its lists and counters only grow.
class SampleWriter {
public:
    // today_ is converted once to a day number, the scale all of the date arithmetic below uses.
    SampleWriter(const SampleOptions& options, SqliteFile& db)
        : options_(options), db_(db), rng_(options.seed), today_(dayNumber(options.today))
    {
    }

    // The order of these calls is required, because later steps read the staff_ and customers_
    // lists filled by earlier ones.
    SampleSummary write()
    {
        writeSettings();
        writeStaff();
        writeUsers();
        writeCustomers();
        writeOrders();
        return summary_;
    }

private:
    void writeSettings()
    {
        auto company = db_.prepare(
            "insert into COMPANY (COMPANY, ENAME, TNO, TEL, FAX, ADDRESS, BOSS) values (?,?,?,?,?,?,?)");
        company.run({text("宏景彩色印刷有限公司"), text("Hongjing Color Printing Co., Ltd."), text("53912345"),
                     text("02-2299-5678"), text("02-2299-5679"), text("新北市三重區重新路五段88號"),
                     text("劉文彬")});
        db_.prepare("insert into COMPANY1 (COMPANY, ADDRESS, TEL) values (?,?,?)")
            .run({text("宏景彩色印刷有限公司 桃園廠"), text("桃園市龜山區文化一路12號"), text("03-328-1234")});
        db_.prepare("insert into COMPANY2 (COMPANY, BANK, ACCOUNT) values (?,?,?)")
            .run({text("宏景彩色印刷有限公司"), text("第一銀行三重分行"), text("123-45-678901")});

        // ITEM18 "1": margins on sales; ITEM28/ITEM29 "0": periods follow the
        // run's own date option.
        std::string columns;
        std::string marks;
        std::vector<Cell> items;
        // Builds the column list, the placeholders and the values in one loop so their counts
        // always match. ITEM1 is "5", ITEM2 is "Y", ITEM18 is "1" and the rest are "0".
        for (int i = 1; i <= 30; ++i) {
            columns += (i > 1 ? "," : "") + std::string("ITEM") + std::to_string(i);
            marks += i > 1 ? ",?" : "?";
            std::string value = "0";
            if (i == 1)
                value = "5";
            else if (i == 2)
                value = "Y";
            else if (i == 18)
                value = "1";
            items.push_back(value);
        }
        db_.prepare("insert into SYSTEM (" + columns + ") values (" + marks + ")").run(items);
        db_.prepare("insert into SYSTEM1 (ITEM1, ITEM2, ITEM3, ITEM4, ITEM5) values (?,?,?,?,?)")
            .run({text("0"), text("0"), text("0"), text("0"), text("0")});
        db_.prepare("insert into SYSOS (OS, VERSION) values (?,?)").run({text("Linux"), text("Debian")});
        db_.prepare("insert into 啟用發送EAMIL (啟用, 寄件者, SMTP) values (?,?,?)")
            .run({text("N"), text(""), text("")});

        // One statement serves three phrase kinds. The IDs are two-digit ordinals, so the four
        // units get "01" to "04".
        auto phrase = db_.prepare("insert into PHRASE (KIND, ITEM, ID, [DESC]) values (?,?,?,?)");
        for (const OrderKind& kind : kOrderKinds)
            phrase.run({text("Q-工單類別"), text("類別"), text(kind.id), text(kind.name)});
        const std::vector<std::string> units = {"盒", "本", "張", "個"};
        for (std::size_t i = 0; i < units.size(); ++i)
            phrase.run({text("Q-單位"), text("單位"), text(padded(static_cast<long>(i + 1), 2)), text(units[i])});
        for (std::size_t i = 0; i < kPayTerms.size(); ++i)
            phrase.run({text("Q-付款條件"), text("付款"), text(padded(static_cast<long>(i + 1), 2)),
                        text(kPayTerms[i])});
    }

    // A departure date is approximated with 30-day months, so leaving three months ago gives
    // today_ minus 90. Staff who are still employed get an empty ODATE.
    void writeStaff()
    {
        auto insert = db_.prepare(
            "insert into EMPLOYEE (ID, NAME, DEPT, ODATE, [GROUP], GROUP1, GROUP2, GROUP3, GROUP4, GROUP5, GROUP6,"
            " GROUP7, GROUP8, GROUP9, GROUP10, GROUP11, GROUP12, GROUP13, GROUP14, GROUP15, GROUP16, GROUP17,"
            " GROUP18, GROUP19) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (const StaffMember& member : kStaff) {
            Staff staff{member.id, member.salesperson, 0};
            if (member.leftMonthsAgo > 0)
                staff.leftDay = today_ - 30L * member.leftMonthsAgo;
            std::vector<Cell> row = {text(member.id), text(member.name), text(member.dept),
                                     text(staff.leftDay ? rocDate(staff.leftDay) : "")};
            // Exactly twenty group columns are filled: missing groups become "" and groups beyond
            // the twentieth are dropped.
            for (std::size_t g = 0; g < 20; ++g)
                row.push_back(text(g < member.groups.size() ? member.groups[g] : ""));
            insert.run(row);
            // staff_ keeps the order of kStaff, so leaver() finds the first departed salesperson
            // in catalogue order.
            staff_.push_back(staff);
        }
    }

    // Reading the rights strings against that rule: the first user has both flags "0", yating has
    // both "1" (own records and no Excel), and guohao has only character 20 set.
    void writeUsers()
    {
        // Rights string: character 9 "1" = own records only, character 20
        // "1" = no Excel export.
        struct User {
            std::string name;
            std::string admin;
            std::string employee;
            std::string rights;
            std::string workstation;
            std::string computer;
            std::string excel;
        };
        const std::string workstation = options_.host + "\\" + options_.user;
        std::vector<User> users = {
            {options_.user, "Y", "A01", "11111111011111111110", workstation, options_.host, options_.excelFolder},
            {"peijun", "N", "A02", "11111111011111111110", "OFFICE02\\peijun", "OFFICE02", "D:\\EXCEL\\"},
            {"yating", "N", "S04", "11111111111111111111", "SALES04\\yating", "SALES04", ""},
            {"guohao", "N", "S03", "11111111011111111111", "SALES03\\guohao", "SALES03", "D:\\報表\\"},
        };
        auto user = db_.prepare("insert into 使用者資料 (使用者, 管理者, 員工代號) values (?,?,?)");
        auto rights = db_.prepare(
            "insert into 使用者資料明細 (使用者, 成本分析細部, 工單細部, 應付細部) values (?,?,?,?)");
        auto load = db_.prepare("insert into SYSLOAD (ID, COMPUTER, EXCEL, PRINTER) values (?,?,?,?)");
        for (std::size_t i = 0; i < users.size(); ++i) {
            const User& u = users[i];
            // If the chosen user name clashes with a fixed one, the fixed entry is skipped so user
            // names stay unique. The first entry, at index 0, is always written.
            if (i > 0 && u.name == options_.user)
                continue;  // the workstation's own user already has this name
            user.run({text(u.name), text(u.admin), text(u.employee)});
            rights.run({text(u.name), text(u.rights), text("1111111111"), text("1111111111")});
            load.run({text(u.workstation), text(u.computer), text(u.excel), text("")});
        }
        // Another program of the suite open on another workstation.
        db_.prepare("insert into SYSUSER1 (ID, FUNC, LPID) values (?,?,?)")
            .run({text("OFFICE02\\peijun"), text("工單管理系統"), real(2031616)});

        summary_.workstationId = workstation;
        summary_.adminUser = options_.user;
        summary_.adminEmployeeId = "A01";
    }

    // A salesperson counts on a given day while leftDay is 0 or still after that day. The pointers
    // stay valid because staff_ no longer changes after writeStaff.
    std::vector<const Staff*> salespeopleOn(long day) const
    {
        std::vector<const Staff*> result;
        for (const Staff& s : staff_)
            if (s.salesperson && (s.leftDay == 0 || day < s.leftDay))
                result.push_back(&s);
        return result;
    }

    // Returns the first departed salesperson, or nullptr when nobody has left; orders only call it
    // for customers that have a formerEmpno.
    const Staff* leaver() const
    {
        for (const Staff& s : staff_)
            if (s.salesperson && s.leftDay != 0)
                return &s;
        return nullptr;
    }

    // Customer count is the order count divided by 12, held between 24 and 400: 1000 orders give
    // 83 customers, and 100 orders give 24.
    void writeCustomers()
    {
        const long count = std::clamp(options_.orders / 12, 24L, 400L);
        // Each index stands for one prefix and trade pair, and the Fisher–Yates shuffle gives each
        // customer a different pair. This only works while the count is at most prefixes times
        // trades.
        std::vector<std::size_t> names(kCustomerPrefixes.size() * kCustomerTrades.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = i;
        for (std::size_t i = names.size() - 1; i > 0; --i)
            std::swap(names[i], names[static_cast<std::size_t>(rng_.between(0LL, static_cast<long long>(i)))]);

        const auto current = salespeopleOn(today_);
        const Staff* former = leaver();
        auto insert = db_.prepare(
            "insert into CUST (ID, SNAME, NAME, EMPNO, TEL1, FAX, RATE, PAYDATE, ADD1, ADD3, NAM2, TNO, 不附回郵, 停用)"
            " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        auto extra = db_.prepare("insert into CUSTE (ID, EMPNO) values (?,?)");

        for (long i = 0; i < count; ++i) {
            Customer c;
            c.id = "C" + padded(i + 1, 4);
            const std::size_t n = names[static_cast<std::size_t>(i)];
            const std::string& prefix = kCustomerPrefixes[n % kCustomerPrefixes.size()];
            // Index n splits into prefix n % P and trade n / P. With P prefixes, n = 2P+1 gives
            // prefix 1 and trade 2.
            const std::string& trade = kCustomerTrades[n / kCustomerPrefixes.size()];
            c.shortName = prefix + trade;
            const std::string fullName = c.shortName + (rng_.chance(0.6) ? "股份有限公司" : "有限公司");

            // Fixed positions create edge cases: customer C0012 has a null EMPNO, and C0006 and
            // C0023 are house customers with "".
            if (i == 11) {
                c.empnoNull = true;
            } else if (i == 5 || i == 22) {
                c.empno = "";  // house customer, no salesperson
            } else {
                c.empno = rng_.pick(current)->id;
                if (former && rng_.chance(0.12))
                    c.formerEmpno = former->id;
            }
            // Disabled customers are those whose zero-based index leaves 7 when divided by 23:
            // C0008, C0031, C0054 and so on.
            c.disabled = i % 23 == 7;
            // About one customer in ten is a heavy buyer, with weight 4 to 7; the rest get 0.3 to
            // 2.5.
            c.weight = rng_.chance(0.1) ? rng_.between(4.0, 7.0) : rng_.between(0.3, 2.5);

            const long productCount = rng_.between(3LL, 7LL);
            std::map<std::string, int> perTag;
            std::vector<double> typeWeights;
            for (const ProductType& t : kProductTypes)
                typeWeights.push_back(t.weight);
            for (long p = 0; p < productCount; ++p) {
                Product product;
                product.type = rng_.weighted(typeWeights);
                const ProductType& type = kProductTypes[product.type];
                // Codes are numbered per tag within the customer, so two products of one tag
                // become C0001-<tag>01 and C0001-<tag>02.
                product.code = c.id + "-" + type.codeTag + padded(++perTag[type.codeTag], 2);
                product.name = rng_.pick(type.names);
                c.products.push_back(product);
            }

            // City entries hold the name and the area code around a "|". Phone and fax become
            // area-NNNN-NNNN, with the first block drawn from 2000 to 8999.
            const std::string city = rng_.pick(kCities);
            const std::string cityName = city.substr(0, city.find('|'));
            const std::string area = city.substr(city.find('|') + 1);
            const std::string phone = area + "-" + padded(rng_.between(2000LL, 8999LL), 4) + "-"
                + padded(rng_.between(0LL, 9999LL), 4);
            const std::string fax = area + "-" + padded(rng_.between(2000LL, 8999LL), 4) + "-"
                + padded(rng_.between(0LL, 9999LL), 4);
            const std::string address = cityName + rng_.pick(kStreets) + std::to_string(rng_.between(1LL, 300LL)) + "號";
            const std::string contact = rng_.pick(kSurnames) + (rng_.chance(0.5) ? "先生" : "小姐");
            // The stop flag is "1" for disabled customers. Others get "" 20% of the time, null for
            // 10% of the remainder (about 8%), and "0" otherwise.
            Cell stop = text("0");
            if (c.disabled)
                stop = text("1");
            else if (rng_.chance(0.2))
                stop = text("");
            else if (rng_.chance(0.1))
                stop = nullCell();

            insert.run({text(c.id), text(c.shortName), text(fullName), c.empnoNull ? nullCell() : text(c.empno),
                        text(phone), text(fax), real(5), text(rng_.pick(kPayTerms)), text(address),
                        text(rng_.chance(0.8) ? address : cityName + rng_.pick(kStreets) + "倉庫"), text(contact),
                        text(padded(rng_.between(10000000LL, 99999999LL), 8)), text(rng_.chance(0.2) ? "Y" : "N"),
                        stop});

            // Further salespeople allowed to see the customer.
            if (!c.empno.empty() && rng_.chance(0.5))
                extra.run({text(c.id), text(c.empno)});
            // This draw may repeat the customer's own salesperson or the row added just above, so
            // duplicate CUSTE rows can occur.
            if (!c.empno.empty() && rng_.chance(0.12))
                extra.run({text(c.id), text(rng_.pick(current)->id)});
            customers_.push_back(c);
        }
        // The own-records user S04 also looks after two customers of another team.
        int assigned = 0;
        // Gives S04 at most the first two customers of S01, or fewer when S01 has fewer.
        for (const Customer& c : customers_) {
            if (assigned < 2 && c.empno == "S01") {
                extra.run({text(c.id), text("S04")});
                ++assigned;
            }
        }
        summary_.customers = count;
    }

    // Days are uniform from 1 January two years before today's year up to today; today 2024-12-14
    // gives a start of 2022-01-01.
    std::vector<long> orderDays()
    {
        const long start = dayNumber(CivilDate{options_.today.year - 2, 1, 1});
        std::vector<long> days(static_cast<std::size_t>(options_.orders));
        for (long& d : days)
            d = rng_.between(static_cast<long long>(start), static_cast<long long>(today_));
        // Some work orders always fall into this month up to today, so the
        // default criteria (this month) find data.
        const long monthStart = dayNumber(CivilDate{options_.today.year, options_.today.month, 1});
        // Days before the month start are moved into the month, first come first served, until
        // min(orders, 6) fall in it. With fewer orders, every order lands there.
        const long wanted = std::min<long>(options_.orders, 6);
        long inMonth = std::count_if(days.begin(), days.end(), [&](long d) { return d >= monthStart; });
        for (long& d : days) {
            if (inMonth >= wanted)
                break;
            if (d < monthStart) {
                d = rng_.between(static_cast<long long>(monthStart), static_cast<long long>(today_));
                ++inMonth;
            }
        }
        // The sort lets writeOrders number the work orders in date order within each month.
        std::sort(days.begin(), days.end());
        return days;
    }

    // The two letters and the millions digits depend on the two-month period, and the counter runs
    // across all periods. For 2024-12 the period is 12149, which gives "XC" and "79000001" for the
    // first invoice.
    std::string invoiceNumber(long day)
    {
        const CivilDate d = civilDate(day);
        const long period = (d.year * 6L) + (d.month - 1) / 2;
        const char a = static_cast<char>('A' + (period * 7) % 26);
        const char b = static_cast<char>('A' + (period * 11 + 3) % 26);
        return std::string{a, b} + padded(10000000L + (period % 80) * 1000000L + ++invoiceCounter_, 8);
    }

    // Each call draws again among vendors of the kind, so the two halves of a split line can land
    // on the same vendor.
    const Vendor& vendorFor(const std::string& kind)
    {
        std::vector<const Vendor*> candidates;
        for (const Vendor& v : kVendors)
            if (v.kind == kind)
                candidates.push_back(&v);
        return *rng_.pick(candidates);
    }

    void writeOrders()
    {
        const std::vector<long> days = orderDays();
        const long n = options_.orders;
        // Forced edge cases are placed at fixed positions: with 300 orders, number 100 has a null
        // customer, 101 a null salesperson and 150 a stale cost. Below 50 or 20 orders they are
        // not forced.
        const long nullCustomerAt = n >= 50 ? n / 3 : -1;
        const long nullSalespersonAt = n >= 50 ? n / 3 + 1 : -1;
        const long forcedMismatchAt = n >= 20 ? n / 2 : -1;

        std::vector<double> kindWeights;
        for (const OrderKind& k : kOrderKinds)
            kindWeights.push_back(k.weight);
        std::vector<double> typeWeights;
        for (const ProductType& t : kProductTypes)
            typeWeights.push_back(t.weight);

        auto order = db_.prepare(
            "insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], CODE, QTY, UNIT, PRICE, AMT, AMT1, COST,"
            " FDATE, 送貨日期, 結案日期, 發票號碼, REM) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        auto payable = db_.prepare(
            "insert into VENDERAC (PO, KIND, VENDER, SVENDER, [DESC], QTY, PRICE, [SUM], PDATE)"
            " values (?,?,?,?,?,?,?,?,?)");

        // PO numbers are "W", the ROC year and month, and a four-digit sequence, so the first
        // order of 2024-12 is W113120001.
        std::map<std::string, long> sequence;  // per ROC year and month
        for (long i = 0; i < n; ++i) {
            const long day = days[static_cast<std::size_t>(i)];
            const std::string odate = rocDate(day);
            const std::string month = odate.substr(0, 5);
            const std::string po = "W" + month + padded(++sequence[month], 4);

            // Customer and salesperson.
            const Customer* customer = nullptr;
            Cell custCell = text("");
            if (i == nullCustomerAt) {
                custCell = nullCell();
            } else if (!rng_.chance(0.012)) {
                std::vector<double> weights;
                for (const Customer& c : customers_)
                    weights.push_back(c.disabled && day > today_ - 365 ? 0.0 : c.weight);
                customer = &customers_[rng_.weighted(weights)];
                custCell = text(customer->id);
            }
            const auto active = salespeopleOn(day);
            Cell empCell = text("");
            if (i == nullSalespersonAt) {
                empCell = nullCell();
            } else if (customer) {
                // The chain picks a salesperson in this order: customers with a null code get any
                // active salesperson, orders placed before the former salesperson left keep that
                // salesperson, and 7% go to someone else. The rest use the customer's own code,
                // which is "" for house customers.
                if (customer->empnoNull)
                    empCell = text(rng_.pick(active)->id);
                else if (!customer->formerEmpno.empty() && day < leaver()->leftDay)
                    empCell = text(customer->formerEmpno);
                else if (!customer->empno.empty() && rng_.chance(0.07))
                    empCell = text(rng_.pick(active)->id);
                else
                    empCell = text(customer->empno);
            } else if (rng_.chance(0.5)) {
                empCell = text(rng_.pick(active)->id);
            }

            // Product: mostly one the customer orders again and again.
            std::size_t typeIndex = 0;
            std::string code;
            std::string name;
            // 85% of a customer's orders repeat one of its products; the others use a catalogue
            // name with an empty code or "STD-<tag>".
            if (customer && rng_.chance(0.85)) {
                const Product& p = rng_.pick(customer->products);
                typeIndex = p.type;
                code = p.code;
                name = p.name;
            } else {
                typeIndex = rng_.weighted(typeWeights);
                const ProductType& t = kProductTypes[typeIndex];
                name = rng_.pick(t.names);
                code = rng_.chance(0.5) ? "" : "STD-" + t.codeTag;
            }
            const ProductType& type = kProductTypes[typeIndex];
            const std::string& kind = kOrderKinds[rng_.weighted(kindWeights)].name;

            // Amounts.
            const long steps = (type.qtyMax - type.qtyMin) / type.qtyStep;
            const double qty = static_cast<double>(type.qtyMin + type.qtyStep * rng_.between(0LL, steps));
            double price = roundTo(rng_.between(type.priceMin, type.priceMax), type.priceDecimals);
            double amount = std::round(qty * price);
            double sales = amount;
            // 40% of proofs are free, which zeroes price, amount and sales. Otherwise 10% of
            // orders add 100 to 2000 to AMT1 only, so sales exceed AMT.
            if (kind == "打樣" && rng_.chance(0.4)) {
                price = 0;  // a free proof
                amount = 0;
                sales = 0;
            } else if (rng_.chance(0.1)) {
                sales += 100.0 * static_cast<double>(rng_.between(1LL, 20LL));  // design or delivery charge
            }
            // The target cost is usually 55–90% of sales, but 6% of orders are losses at 100–130%.
            // Free orders still get a cost of 500 to 3000.
            double target = sales * (rng_.chance(0.06) ? rng_.between(1.0, 1.3) : rng_.between(0.55, 0.9));
            if (sales == 0)
                target = rng_.between(500.0, 3000.0);

            // Payables over the categories the product needs.
            double payableSum = 0;
            long lines = 0;
            // About 3% of orders are made in-house and get no payables, so their cost is 0 unless
            // a stale cost is forced.
            const bool inHouse = rng_.chance(0.03);
            const long age = today_ - day;
            // Every payable adds its sum and one line to the order's totals, and its unit price is
            // sum/qty to four decimals. It is marked paid only 10 days after the order: 92% of the
            // time for orders older than 60 days, 25% otherwise. The paid date is capped at today.
            auto addPayable = [&](const std::string& payKind, const std::string& vender, const std::string& svender,
                                  const std::string& what, double sum) {
                Cell pdate = text("");
                const double confirmed = age > 60 ? 0.92 : 0.25;
                const long confirmDay = std::min(today_, day + static_cast<long>(rng_.between(10LL, 45LL)));
                if (day + 10 <= today_ && rng_.chance(confirmed))
                    pdate = text(rocDate(confirmDay));
                payable.run({text(po), text(payKind), text(vender), text(svender), text(what), real(qty),
                             real(qty > 0 ? roundTo(sum / qty, 4) : 0.0), real(sum), pdate});
                payableSum += sum;
                ++lines;
            };
            // Each cost share is included by its probability, and the target is divided over the
            // included weights. Target 1000 with weights 3 and 1 gives 750 and 250, but every line
            // is at least 50, so the sum can exceed the target.
            if (!inHouse) {
                std::vector<const CostShare*> used;
                double totalWeight = 0;
                for (const CostShare& share : type.costs) {
                    if (rng_.chance(share.probability)) {
                        used.push_back(&share);
                        totalWeight += share.weight;
                    }
                }
                for (const CostShare* share : used) {
                    double sum = std::max(50.0, std::round(target * share->weight / totalWeight));
                    // A category sometimes goes to two vendors; an odd line
                    // carries a trailing blank in its kind, as old data does.
                    std::string payKind = share->kind;
                    // The purchase kind never gets the trailing blank, so only cost-category kinds
                    // vary in their spelling.
                    if (payKind != kPurchaseKind && rng_.chance(0.02))
                        payKind += " ";
                    // 10% of paper and printing lines are split 60/40. The second part is computed
                    // as sum minus first, so 755 becomes 453 plus 302 with nothing lost to
                    // rounding.
                    if ((share->kind == "紙 品" || share->kind == "印 刷") && rng_.chance(0.1)) {
                        const double first = std::round(sum * 0.6);
                        const Vendor& v1 = vendorFor(share->kind);
                        addPayable(payKind, v1.code, v1.shortName, share->what, first);
                        const Vendor& v2 = vendorFor(share->kind);
                        addPayable(payKind, v2.code, v2.shortName, share->what, sum - first);
                    } else {
                        const Vendor& v = vendorFor(share->kind);
                        addPayable(payKind, v.code, v.shortName, share->what, sum);
                    }
                }
                // This empty line adds to the line count but nothing to the sum.
                if (rng_.chance(0.02))
                    addPayable("其 它", "", "", "", 0);  // an empty line left by the entry screen
                if (rng_.chance(0.01))
                    addPayable("其 它", "", "自行加工", "廠內加工", std::round(target * 0.05) + 100);
            }

            // Stored cost: mostly the summed payables, a few stale ones.
            double cost = payableSum;
            // The stale variants are zero, 90% or plus 100. When a variant equals the real sum, as
            // 0 and 90% do for a sum of 0, plus 100 is used instead, so a forced mismatch always
            // differs.
            if (i == forcedMismatchAt || rng_.chance(0.04)) {
                switch (rng_.between(0LL, 2LL)) {
                case 0: cost = 0; break;
                case 1: cost = std::round(payableSum * 0.9); break;
                default: cost = payableSum + 100; break;
                }
                if (cost == payableSum)
                    cost = payableSum + 100;
            }

            // Progress: completion, delivery, closing, invoice.
            const long makeDays = kind == "急件" ? rng_.between(1LL, 4LL) : rng_.between(3LL, 20LL);
            std::string finished, delivered, closed, invoice;
            if (day + makeDays <= today_) {
                const long fday = day + makeDays;
                finished = rocDate(fday);
                const long dday = fday + rng_.between(0LL, 3LL);
                if (dday <= today_) {
                    delivered = rocDate(dday);
                    const long cday = dday + rng_.between(5LL, 40LL);
                    if (cday <= today_ && rng_.chance(0.9))
                        closed = rocDate(cday);
                    if (sales > 0 && rng_.chance(0.85))
                        invoice = invoiceNumber(dday);
                }
            }
            const std::string remark = rng_.chance(0.22) ? rng_.pick(kRemarks) : "";
            // A customer order number is written only when the order has a customer, for 30% of
            // those orders.
            const std::string custNo =
                customer && rng_.chance(0.3) ? "PO" + month + "-" + padded(rng_.between(1LL, 999LL), 3) : "";

            order.run({text(po), text(kind), text(odate), custCell, text(custNo), empCell, text(name), text(code),
                       real(qty), text(type.unit), real(price), real(amount), real(sales), real(cost),
                       text(finished), text(delivered), text(closed), text(invoice), text(remark)});
            // Lines are counted per payable written, including the empty and in-house lines.
            summary_.payables += lines;
        }
        summary_.orders = n;
    }

    const SampleOptions& options_;
    SqliteFile& db_;
    SampleRandom rng_;
    long today_;
    // This single counter runs across every invoice, so the numbers stay distinct even where two
    // periods give the same letters.
    long invoiceCounter_ = 0;
    std::vector<Staff> staff_;
    std::vector<Customer> customers_;
    SampleSummary summary_;
};

} // namespace

// Reads both SQL files before touching the output, and refuses an existing path unless force is
// set. It also refuses a folder, even with force.
SampleSummary writeSampleDatabase(const SampleOptions& options)
{
    const fs::path out(options.outPath);
    const fs::path dataDir(options.dataDir);
    const std::string schema = readWholeFile(dataDir / "schema.sql");
    const std::string views = readWholeFile(dataDir / "views.sql");

    std::error_code ec;
    if (fs::exists(out, ec) && !options.force)
        throw std::runtime_error(out.string() + " exists; --force replaces it");
    if (fs::is_directory(out, ec))
        throw std::runtime_error(out.string() + " is a folder");

    fs::path part = out;
    part += ".part";
    // Clears a ".part" left over from an earlier failed run, so the new file starts empty.
    fs::remove(part, ec);
    SampleSummary summary;
    try {
        SqliteFile db(part.string());
        // With no journal and no syncing, the bulk insert runs fast. The journal mode is set back
        // to DELETE before closing, so the finished file opens in the usual mode.
        db.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        db.exec(schema);
        db.exec(views);
        db.exec("BEGIN");
        summary = SampleWriter(options, db).write();
        db.exec("COMMIT");
        db.exec("PRAGMA journal_mode=DELETE;");
        db.close();
        // The output path appears only after the commit and close. A failure leaves no partial
        // file under the wanted name.
        fs::rename(part, out);
    } catch (const fs::filesystem_error& e) {
        fs::remove(part, ec);
        throw std::runtime_error("cannot write " + out.string() + ": " + e.code().message());
    } catch (...) {
        fs::remove(part, ec);
        throw;
    }
    return summary;
}

} // namespace kelvora::sample
