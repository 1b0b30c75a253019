"""Reads a saved workbook back with openpyxl and prints what the export
tests check, as JSON: cell values, their types and number formats,
merges, fonts, alignment, borders,
column widths, row heights and the page setup of the first sheet.

    python3 read_workbook.py WORKBOOK
"""
import json
import sys

import openpyxl


def main(path):
    book = openpyxl.load_workbook(path)
    ws = book.worksheets[0]
    cells = {}
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            cells[cell.coordinate] = {
                "value": cell.value,
                "type": cell.data_type,
                "number_format": cell.number_format,
                "font": [cell.font.name, cell.font.sz, bool(cell.font.b)],
                "horizontal": cell.alignment.horizontal,
                "vertical": cell.alignment.vertical,
                "bottom": cell.border.bottom.style,
                "top": cell.border.top.style,
            }
    result = {
        "sheets": len(book.worksheets),
        "max_row": ws.max_row,
        "cells": cells,
        "merged": sorted(str(r) for r in ws.merged_cells.ranges),
        "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.width},
        "heights": {str(k): v.height for k, v in ws.row_dimensions.items() if v.height},
        "default_row_height": ws.sheet_format.defaultRowHeight,
        "orientation": ws.page_setup.orientation,
        "paper": ws.page_setup.paperSize,
        "margins": [ws.page_margins.left, ws.page_margins.right, ws.page_margins.top,
                    ws.page_margins.bottom, ws.page_margins.header, ws.page_margins.footer],
    }
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
