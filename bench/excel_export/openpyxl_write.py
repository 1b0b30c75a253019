"""Writes the cells, formats, merges, sizes and page setup that the export
benchmark dumped from table five's sheet, with openpyxl, and prints the
time that took (from the new workbook to the saved file, the JSON read
excluded) as "openpyxl_ms <milliseconds>".

    python3 openpyxl_write.py CELLS.json OUT.xlsx
"""
import json
import sys
import time

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, Side
from openpyxl.worksheet.page import PageMargins


def main(dump_path, out_path):
    with open(dump_path, encoding="utf-8") as f:
        model = json.load(f)

    start = time.perf_counter()
    book = Workbook()
    ws = book.active

    # One set of style objects per distinct style, shared by its cells.
    styles = []
    for s in model["styles"]:
        styles.append((
            Font(name=s["font"][0], sz=s["font"][1], b=s["font"][2]),
            Alignment(horizontal=s["h"] or None, vertical=s["v"]),
            Border(top=Side(style=s["top"] or None), bottom=Side(style=s["bottom"] or None)),
        ))
    for row, column, value, style in model["cells"]:
        cell = ws.cell(row=row, column=column, value=value)
        if style:
            font, alignment, border = styles[style]
            cell.font = font
            cell.alignment = alignment
            cell.border = border
    for area in model["merges"]:
        ws.merge_cells(area)
    for letter, width in model["widths"].items():
        ws.column_dimensions[letter].width = width
    ws.sheet_format.defaultRowHeight = model["default_row_height"]
    ws.sheet_format.customHeight = True
    for row, height in model["heights"].items():
        ws.row_dimensions[int(row)].height = height
    ws.page_setup.orientation = "landscape" if model["landscape"] else "portrait"
    ws.page_setup.paperSize = model["paper"]
    left, right, top, bottom, header, footer = model["margins"]
    ws.page_margins = PageMargins(left=left, right=right, top=top, bottom=bottom, header=header, footer=footer)
    book.save(out_path)
    print("openpyxl_ms %.1f" % ((time.perf_counter() - start) * 1000.0))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
