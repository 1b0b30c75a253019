-- The suite's saved queries that the cost-analysis program reads, as views.
-- Plain SQLite SQL: the sqlite3 command reads them as they stand.
-- Load data/schema.sql first.

-- [Kelvora]: one row per work order, whether or not it has a customer or a
-- salesperson (left joins on unique keys, so never more than one row).
--   SNAME      the customer's short name, NAME the salesperson's name
--   [SUM]      the stored payable cost PWORK.COST (the program repairs it
--              from [Kelvora2] before every output)
--   利潤        gross profit: sales AMT1 less cost [SUM]
--   毛利百分比   margin on sales: 100 x 利潤 / |AMT1|, 0 when AMT1 is 0 or null
--   毛利百分比1  margin on cost:  100 x 利潤 / |[SUM]|, 0 when [SUM] is 0 or null
--   GROUP .. GROUP19  the salesperson's group codes, for the own-records terms
-- Text columns keep the case-insensitive comparison of their table columns.
CREATE VIEW Kelvora AS
SELECT
    W.PO        AS PO,
    W.KIND      AS KIND,
    W.CUST      AS CUST,
    C.SNAME     AS SNAME,
    W.CUSTNO    AS CUSTNO,
    W.EMPNO     AS EMPNO,
    E.NAME      AS NAME,
    W.[DESC]    AS [DESC],
    W.CODE      AS CODE,
    W.QTY       AS QTY,
    W.PRICE     AS PRICE,
    W.AMT       AS AMT,
    W.AMT1      AS AMT1,
    W.COST      AS [SUM],
    W.AMT1 - W.COST AS 利潤,
    CASE WHEN ifnull(W.AMT1, 0) = 0 THEN 0
         ELSE 100.0 * (W.AMT1 - W.COST) / abs(W.AMT1) END AS 毛利百分比,
    CASE WHEN ifnull(W.COST, 0) = 0 THEN 0
         ELSE 100.0 * (W.AMT1 - W.COST) / abs(W.COST) END AS 毛利百分比1,
    W.FDATE     AS FDATE,
    W.ODATE     AS ODATE,
    W.送貨日期   AS 送貨日期,
    W.結案日期   AS 結案日期,
    W.發票號碼   AS 發票號碼,
    W.REM       AS REM,
    E.[GROUP]   AS [GROUP],
    E.GROUP1    AS GROUP1,
    E.GROUP2    AS GROUP2,
    E.GROUP3    AS GROUP3,
    E.GROUP4    AS GROUP4,
    E.GROUP5    AS GROUP5,
    E.GROUP6    AS GROUP6,
    E.GROUP7    AS GROUP7,
    E.GROUP8    AS GROUP8,
    E.GROUP9    AS GROUP9,
    E.GROUP10   AS GROUP10,
    E.GROUP11   AS GROUP11,
    E.GROUP12   AS GROUP12,
    E.GROUP13   AS GROUP13,
    E.GROUP14   AS GROUP14,
    E.GROUP15   AS GROUP15,
    E.GROUP16   AS GROUP16,
    E.GROUP17   AS GROUP17,
    E.GROUP18   AS GROUP18,
    E.GROUP19   AS GROUP19
FROM PWORK AS W
LEFT JOIN CUST AS C ON C.ID = W.CUST
LEFT JOIN EMPLOYEE AS E ON E.ID = W.EMPNO;

-- [Kelvora1]: every payable line of a work order, with the vendor's code and
-- short name, the amount and its confirmation date (PDATE not empty once the
-- payable is confirmed).  Every category, "採 購" included.
CREATE VIEW Kelvora1 AS
SELECT
    V.PO        AS PO,
    V.VENDER    AS VENDER,
    V.SVENDER   AS SVENDER,
    V.[SUM]     AS [SUM],
    V.PDATE     AS PDATE,
    V.KIND      AS KIND,
    V.[DESC]    AS [DESC],
    V.QTY       AS QTY,
    V.PRICE     AS PRICE,
    V.ID        AS ID
FROM VENDERAC AS V;

-- [Kelvora2]: the summed payables of each work order, every category
-- included; the program compares it with PWORK.COST.
CREATE VIEW Kelvora2 AS
SELECT
    V.PO          AS PO,
    sum(V.[SUM])  AS [SUM]
FROM VENDERAC AS V
GROUP BY V.PO;
