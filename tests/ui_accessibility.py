"""Reads the running densimo's accessible tree over AT-SPI, as a screen reader
does: after a conversion the result display must have its label as its name
and the figure as its text and value; after a refused one the warning box must
be an alert that carries the warning.
Usage: ui_accessibility.py figure LABEL FIGURE | alert MESSAGE"""
import sys
import time

import pyatspi


def application(name, timeout=30.0):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    sys.exit("no application named %r on the accessibility bus" % name)


def nodes(node):
    yield node
    for child in node:
        if child is not None:
            yield from nodes(child)


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return ""


def until(found, what, timeout=30.0):
    end = time.time() + timeout
    while time.time() < end:
        result = found()
        if result:
            return result
        time.sleep(0.2)
    sys.exit("not heard: " + what)


def main():
    app = application("densimo")
    if sys.argv[1] == "figure":
        label, figure = sys.argv[2], sys.argv[3]

        def result():
            for node in nodes(app):
                if node.name == label and node.getRoleName() == "label" and text_of(node):
                    return node
            return None

        node = until(result, "a display named %s with a text" % label)
        heard = text_of(node)
        value = node.queryValue().currentValue
        if heard != figure or abs(value - float(figure)) > 1e-9:
            sys.exit("the display %s says %r, value %r; expected %s" % (label, heard, value, figure))
        print("heard %s %s (value %s)" % (label, heard, value))
    else:
        message = sys.argv[2]

        def alert():
            for node in nodes(app):
                if node.getRoleName() == "alert":
                    texts = [node.name] + [n.name for n in nodes(node)] + [text_of(n) for n in nodes(node)]
                    if any(message in t for t in texts):
                        return node
            return None

        until(alert, "an alert saying %s" % message)
        print("heard an alert: " + message)


main()
