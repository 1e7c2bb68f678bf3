"""Reads the running densimo's accessible tree over AT-SPI, as a screen reader
does: after a conversion the result display must have its label as its name
and the figure as its text and value; after a refused one the warning box must
be an alert that carries the warning; every list (combo box) of a window must
be named by its label, never by the item it shows.
Usage: ui_accessibility.py figure LABEL FIGURE | alert MESSAGE
       | lists WINDOW COUNT [NAME ...]   (NAMEs among the lists' names)"""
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
    elif sys.argv[1] == "lists":
        title, count, names = sys.argv[2], int(sys.argv[3]), sys.argv[4:]

        def window():
            for node in app:
                if node is not None and node.name == title and node.getState().contains(pyatspi.STATE_SHOWING):
                    return node
            return None

        found = until(window, "a window named %s (the windows: %s)"
                      % (title, [(n.name, n.getRoleName()) for n in app if n is not None]))
        lists = [n for n in nodes(found) if n.getRoleName() == "combo box"]
        if len(lists) != count:
            sys.exit("%s: %d lists, expected %d" % (title, len(lists), count))
        heard = []
        for node in lists:
            labels = [r.getTarget(i) for r in node.getRelationSet()
                      if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                      for i in range(r.getNTargets())]
            if not node.name or [label.name for label in labels] != [node.name]:
                sys.exit("%s: a list is named %r, its label says %r"
                         % (title, node.name, [label.name for label in labels]))
            heard.append(node.name)
        missing = [name for name in names if name not in heard]
        if missing:
            sys.exit("%s: no list named %s (heard %s)" % (title, missing, heard))
        print("%s: lists named %s" % (title, ", ".join(heard)))
    elif sys.argv[1] == "names":
        title, names = sys.argv[2], sys.argv[3:]

        def window():
            for node in app:
                if node is not None and node.name == title and node.getState().contains(pyatspi.STATE_SHOWING):
                    return node
            return None

        found = until(window, "a window named %s" % title)
        heard = {n.name for n in nodes(found) if n.name}
        missing = [name for name in names if name not in heard]
        if missing:
            sys.exit("%s: no control named %s (heard %s)" % (title, missing, sorted(heard)))
        print("%s: controls named %s" % (title, ", ".join(names)))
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
