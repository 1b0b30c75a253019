-- The suite's tables as the cost-analysis program sees them.
--
-- Conventions:
--   * Every text column compares without case (COLLATE NOCASE), as the
--     original database engine did; keys and codes depend on it.
--   * ROC dates (yyymmdd), ROC years (yyy) and codes are TEXT, never numbers,
--     so their leading zeros stay.  An empty text means "no date".
--   * Amounts are REAL.
--   * Names in brackets are SQL keywords or function names ([DESC], [SUM],
--     [GROUP]); the program's statements bracket them too.
--
-- The program never creates this schema: the database file is made and
-- filled by the suite.  data/views.sql adds the saved queries.

-- Work orders (工單): one row per job.
CREATE TABLE PWORK (
    PO          TEXT COLLATE NOCASE,   -- work-order number
    KIND        TEXT COLLATE NOCASE,   -- work-order category (PHRASE 'Q-工單類別')
    ODATE       TEXT COLLATE NOCASE,   -- work-order date
    CUST        TEXT COLLATE NOCASE,   -- customer code (CUST.ID); '' or null when none
    CUSTNO      TEXT COLLATE NOCASE,   -- the customer's own order number
    EMPNO       TEXT COLLATE NOCASE,   -- salesperson code (EMPLOYEE.ID); '' or null when none
    [DESC]      TEXT COLLATE NOCASE,   -- product name
    CODE        TEXT COLLATE NOCASE,   -- product code
    QTY         REAL,                  -- quantity
    UNIT        TEXT COLLATE NOCASE,   -- unit of the quantity
    PRICE       REAL,                  -- unit price
    AMT         REAL,                  -- quantity x unit price
    AMT1        REAL,                  -- sales amount of the work order
    COST        REAL,                  -- stored payable cost (repaired from the payables)
    FDATE       TEXT COLLATE NOCASE,   -- completion date; '' while not completed
    送貨日期     TEXT COLLATE NOCASE,   -- delivery date; '' while not delivered
    結案日期     TEXT COLLATE NOCASE,   -- closing date; '' while open
    發票號碼     TEXT COLLATE NOCASE,   -- invoice number; '' while not invoiced
    REM         TEXT COLLATE NOCASE    -- remark
);
CREATE UNIQUE INDEX PWORK_PO ON PWORK (PO);

-- Customers.
CREATE TABLE CUST (
    ID          TEXT COLLATE NOCASE,   -- customer code
    SNAME       TEXT COLLATE NOCASE,   -- short name (客戶簡稱)
    NAME        TEXT COLLATE NOCASE,   -- full name (客戶名稱)
    EMPNO       TEXT COLLATE NOCASE,   -- salesperson code; '' for a house customer
    TEL1        TEXT COLLATE NOCASE,
    FAX         TEXT COLLATE NOCASE,
    RATE        REAL,                  -- invoice tax rate
    PAYDATE     TEXT COLLATE NOCASE,   -- payment terms
    ADD1        TEXT COLLATE NOCASE,   -- invoice address
    ADD3        TEXT COLLATE NOCASE,   -- delivery address
    NAM2        TEXT COLLATE NOCASE,   -- contact person
    TNO         TEXT COLLATE NOCASE,   -- tax number (統一編號)
    不附回郵     TEXT COLLATE NOCASE,
    停用         TEXT COLLATE NOCASE    -- '0', '' or null: active; anything else: disabled
);
CREATE UNIQUE INDEX CUST_ID ON CUST (ID);

-- Further salespeople of a customer: EMPNO may see customer ID.
CREATE TABLE CUSTE (
    ID          TEXT COLLATE NOCASE,   -- customer code
    EMPNO       TEXT COLLATE NOCASE    -- employee code
);
CREATE INDEX CUSTE_EMPNO ON CUSTE (EMPNO);
CREATE INDEX CUSTE_ID ON CUSTE (ID);

-- Employees, salespeople among them, with twenty group codes each.
CREATE TABLE EMPLOYEE (
    ID          TEXT COLLATE NOCASE,   -- employee code
    NAME        TEXT COLLATE NOCASE,
    DEPT        TEXT COLLATE NOCASE,   -- department
    ODATE       TEXT COLLATE NOCASE,   -- leaving date; '' while employed
    [GROUP]     TEXT COLLATE NOCASE,
    GROUP1      TEXT COLLATE NOCASE,
    GROUP2      TEXT COLLATE NOCASE,
    GROUP3      TEXT COLLATE NOCASE,
    GROUP4      TEXT COLLATE NOCASE,
    GROUP5      TEXT COLLATE NOCASE,
    GROUP6      TEXT COLLATE NOCASE,
    GROUP7      TEXT COLLATE NOCASE,
    GROUP8      TEXT COLLATE NOCASE,
    GROUP9      TEXT COLLATE NOCASE,
    GROUP10     TEXT COLLATE NOCASE,
    GROUP11     TEXT COLLATE NOCASE,
    GROUP12     TEXT COLLATE NOCASE,
    GROUP13     TEXT COLLATE NOCASE,
    GROUP14     TEXT COLLATE NOCASE,
    GROUP15     TEXT COLLATE NOCASE,
    GROUP16     TEXT COLLATE NOCASE,
    GROUP17     TEXT COLLATE NOCASE,
    GROUP18     TEXT COLLATE NOCASE,
    GROUP19     TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX EMPLOYEE_ID ON EMPLOYEE (ID);

-- Payable lines: what the shop owes its vendors for a work order.
CREATE TABLE VENDERAC (
    ID          INTEGER PRIMARY KEY,   -- line number
    PO          TEXT COLLATE NOCASE,   -- work-order number
    KIND        TEXT COLLATE NOCASE,   -- cost category ("印 前" .. "其 它", or "採 購")
    VENDER      TEXT COLLATE NOCASE,   -- vendor code; '' occurs
    SVENDER     TEXT COLLATE NOCASE,   -- vendor short name
    [DESC]      TEXT COLLATE NOCASE,   -- what was bought
    QTY         REAL,
    PRICE       REAL,
    [SUM]       REAL,                  -- payable amount
    PDATE       TEXT COLLATE NOCASE    -- confirmation date; '' while not confirmed
);
CREATE INDEX VENDERAC_PO ON VENDERAC (PO);

-- Phrases of the suite; the work-order categories are
-- KIND = 'Q-工單類別' and ITEM = '類別', listed by ID.
CREATE TABLE PHRASE (
    KIND        TEXT COLLATE NOCASE,
    ITEM        TEXT COLLATE NOCASE,
    ID          TEXT COLLATE NOCASE,
    [DESC]      TEXT COLLATE NOCASE
);
CREATE INDEX PHRASE_KIND ON PHRASE (KIND, ITEM);

-- The company, printed in report and workbook titles.
CREATE TABLE COMPANY (
    COMPANY     TEXT COLLATE NOCASE,   -- company name
    ENAME       TEXT COLLATE NOCASE,   -- English name
    TNO         TEXT COLLATE NOCASE,   -- tax number
    TEL         TEXT COLLATE NOCASE,
    FAX         TEXT COLLATE NOCASE,
    ADDRESS     TEXT COLLATE NOCASE,
    BOSS        TEXT COLLATE NOCASE
);

-- Further company data of the suite, read at start-up and not used here.
CREATE TABLE COMPANY1 (
    COMPANY     TEXT COLLATE NOCASE,
    ADDRESS     TEXT COLLATE NOCASE,
    TEL         TEXT COLLATE NOCASE
);
CREATE TABLE COMPANY2 (
    COMPANY     TEXT COLLATE NOCASE,
    BANK        TEXT COLLATE NOCASE,
    ACCOUNT     TEXT COLLATE NOCASE
);

-- System options, one row.  This program reads ITEM18 (margins on sales
-- when a non-zero number, else on cost), ITEM28 ("1": periods on the
-- completion date) and ITEM29 ("1": periods on the delivery date).
CREATE TABLE SYSTEM (
    ITEM1  TEXT COLLATE NOCASE, ITEM2  TEXT COLLATE NOCASE, ITEM3  TEXT COLLATE NOCASE,
    ITEM4  TEXT COLLATE NOCASE, ITEM5  TEXT COLLATE NOCASE, ITEM6  TEXT COLLATE NOCASE,
    ITEM7  TEXT COLLATE NOCASE, ITEM8  TEXT COLLATE NOCASE, ITEM9  TEXT COLLATE NOCASE,
    ITEM10 TEXT COLLATE NOCASE, ITEM11 TEXT COLLATE NOCASE, ITEM12 TEXT COLLATE NOCASE,
    ITEM13 TEXT COLLATE NOCASE, ITEM14 TEXT COLLATE NOCASE, ITEM15 TEXT COLLATE NOCASE,
    ITEM16 TEXT COLLATE NOCASE, ITEM17 TEXT COLLATE NOCASE, ITEM18 TEXT COLLATE NOCASE,
    ITEM19 TEXT COLLATE NOCASE, ITEM20 TEXT COLLATE NOCASE, ITEM21 TEXT COLLATE NOCASE,
    ITEM22 TEXT COLLATE NOCASE, ITEM23 TEXT COLLATE NOCASE, ITEM24 TEXT COLLATE NOCASE,
    ITEM25 TEXT COLLATE NOCASE, ITEM26 TEXT COLLATE NOCASE, ITEM27 TEXT COLLATE NOCASE,
    ITEM28 TEXT COLLATE NOCASE, ITEM29 TEXT COLLATE NOCASE, ITEM30 TEXT COLLATE NOCASE
);

-- Further system data of the suite, read at start-up and not used here.
CREATE TABLE SYSTEM1 (
    ITEM1  TEXT COLLATE NOCASE, ITEM2  TEXT COLLATE NOCASE, ITEM3  TEXT COLLATE NOCASE,
    ITEM4  TEXT COLLATE NOCASE, ITEM5  TEXT COLLATE NOCASE
);
CREATE TABLE SYSOS (
    OS          TEXT COLLATE NOCASE,
    VERSION     TEXT COLLATE NOCASE
);
CREATE TABLE 啟用發送EAMIL (
    啟用         TEXT COLLATE NOCASE,   -- 'Y' when the suite sends mail
    寄件者       TEXT COLLATE NOCASE,
    SMTP        TEXT COLLATE NOCASE
);

-- Workstation settings, keyed by workstation id (computer\user).
CREATE TABLE SYSLOAD (
    ID          TEXT COLLATE NOCASE,   -- workstation id
    COMPUTER    TEXT COLLATE NOCASE,   -- computer name
    EXCEL       TEXT COLLATE NOCASE,   -- folder of exported workbooks
    PRINTER     TEXT COLLATE NOCASE
);
CREATE INDEX SYSLOAD_ID ON SYSLOAD (ID);

-- Programs of the suite open on a workstation, with their main window.
CREATE TABLE SYSUSER1 (
    ID          TEXT COLLATE NOCASE,   -- workstation id
    FUNC        TEXT COLLATE NOCASE,   -- program title
    LPID        REAL                   -- main window handle
);
CREATE INDEX SYSUSER1_ID_FUNC ON SYSUSER1 (ID, FUNC);

-- Users of the suite.
CREATE TABLE 使用者資料 (
    使用者       TEXT COLLATE NOCASE,   -- user name
    管理者       TEXT COLLATE NOCASE,   -- 'Y' marks an administrator
    員工代號     TEXT COLLATE NOCASE    -- the user's employee code (EMPLOYEE.ID)
);

-- Rights of a user, one string of flag characters per module.
-- 成本分析細部, counted from 1: character 9 "1" = own records only,
-- character 20 "1" = no Excel export.
CREATE TABLE 使用者資料明細 (
    使用者       TEXT COLLATE NOCASE,
    成本分析細部 TEXT COLLATE NOCASE,
    工單細部     TEXT COLLATE NOCASE,
    應付細部     TEXT COLLATE NOCASE
);

-- Work table of the same-product check: this workstation's (PID) copy of
-- the selected work orders.  Filled by "insert into [Kelvora_tmp] select ..."
-- without a column list, so the column order is fixed.
CREATE TABLE Kelvora_tmp (
    PID         TEXT COLLATE NOCASE,   -- workstation id
    PKEY        TEXT COLLATE NOCASE,   -- EMPNO followed by CODE
    EMPNO       TEXT COLLATE NOCASE,
    NAME        TEXT COLLATE NOCASE,
    PO          TEXT COLLATE NOCASE,
    ODATE       TEXT COLLATE NOCASE,
    CODE        TEXT COLLATE NOCASE,
    [DESC]      TEXT COLLATE NOCASE,
    CUST        TEXT COLLATE NOCASE,
    SNAME       TEXT COLLATE NOCASE,
    QTY         REAL,
    PRICE       REAL,
    AMT         REAL,
    [SUM]       REAL,
    利潤         REAL
);
CREATE INDEX Kelvora_tmp_PID_PKEY ON Kelvora_tmp (PID, PKEY);

-- Work table of the cost list with vendors: this workstation's (IDUSER)
-- work orders of its last run, read by the vendor totals.
CREATE TABLE Kelvora_tmp1 (
    IDUSER      TEXT COLLATE NOCASE,   -- workstation id
    PO          TEXT COLLATE NOCASE,
    EMPNO       TEXT COLLATE NOCASE    -- '' when the work order has no salesperson
);
CREATE INDEX Kelvora_tmp1_IDUSER ON Kelvora_tmp1 (IDUSER);

-- Work table of the turnover summary: one row per ROC year, monthly sales
-- (P), gross profit (Q) and payable cost (C) in whole thousands.  Filled by
-- an insert without a column list, so the column order is fixed.
CREATE TABLE 營業額總表_暫存 (
    年度 TEXT COLLATE NOCASE,
    P01 INTEGER NOT NULL DEFAULT 0, P02 INTEGER NOT NULL DEFAULT 0, P03 INTEGER NOT NULL DEFAULT 0,
    P04 INTEGER NOT NULL DEFAULT 0, P05 INTEGER NOT NULL DEFAULT 0, P06 INTEGER NOT NULL DEFAULT 0,
    P07 INTEGER NOT NULL DEFAULT 0, P08 INTEGER NOT NULL DEFAULT 0, P09 INTEGER NOT NULL DEFAULT 0,
    P10 INTEGER NOT NULL DEFAULT 0, P11 INTEGER NOT NULL DEFAULT 0, P12 INTEGER NOT NULL DEFAULT 0,
    Q01 INTEGER NOT NULL DEFAULT 0, Q02 INTEGER NOT NULL DEFAULT 0, Q03 INTEGER NOT NULL DEFAULT 0,
    Q04 INTEGER NOT NULL DEFAULT 0, Q05 INTEGER NOT NULL DEFAULT 0, Q06 INTEGER NOT NULL DEFAULT 0,
    Q07 INTEGER NOT NULL DEFAULT 0, Q08 INTEGER NOT NULL DEFAULT 0, Q09 INTEGER NOT NULL DEFAULT 0,
    Q10 INTEGER NOT NULL DEFAULT 0, Q11 INTEGER NOT NULL DEFAULT 0, Q12 INTEGER NOT NULL DEFAULT 0,
    C01 INTEGER NOT NULL DEFAULT 0, C02 INTEGER NOT NULL DEFAULT 0, C03 INTEGER NOT NULL DEFAULT 0,
    C04 INTEGER NOT NULL DEFAULT 0, C05 INTEGER NOT NULL DEFAULT 0, C06 INTEGER NOT NULL DEFAULT 0,
    C07 INTEGER NOT NULL DEFAULT 0, C08 INTEGER NOT NULL DEFAULT 0, C09 INTEGER NOT NULL DEFAULT 0,
    C10 INTEGER NOT NULL DEFAULT 0, C11 INTEGER NOT NULL DEFAULT 0, C12 INTEGER NOT NULL DEFAULT 0
);
